// Helpers of the E57 reader tests: outcomes as error codes, reading whole fields, sample files.
#pragma once

#include "platform/e57/E57Format.h"
#include "platform/e57/testing/E57TestWriter.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e57::test {

using testing::Field;
using testing::FieldType;
using testing::FileSpec;
using testing::ScanSpec;

// E57_SUCCESS, or the code of the E57Exception that f raises.
inline ErrorCode errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E57Exception& e) {
        return e.errorCode();
    }
    return E57_SUCCESS;
}

inline ImageFile openBytes(const std::vector<std::byte>& bytes) {
    return ImageFile(std::span<const std::byte>(bytes));
}

inline CompressedVectorNode pointsOf(const ImageFile& file, int64_t scan) {
    const StructureNode s(VectorNode(file.root().get("/data3D")).get(scan));
    return CompressedVectorNode(s.get("points"));
}

// Every record of the named fields of one scan, read through buffers of the given capacity. Fields
// whose name starts with '#' are read into int64 buffers (the '#' dropped), the others into double.
struct Columns {
    std::map<std::string, std::vector<double>> reals;
    std::map<std::string, std::vector<int64_t>> integers;
    std::vector<unsigned> readSizes; // what each read() returned
};

inline Columns readColumns(const ImageFile& file, int64_t scan, const std::vector<std::string>& fields,
                           size_t capacity = 5000, bool scaling = true) {
    CompressedVectorNode points = pointsOf(file, scan);
    std::vector<std::vector<double>> realBuffers;
    std::vector<std::vector<int64_t>> integerBuffers;
    realBuffers.reserve(fields.size());
    integerBuffers.reserve(fields.size());
    std::vector<SourceDestBuffer> buffers;
    for (const std::string& f : fields) {
        if (f.front() == '#') {
            integerBuffers.emplace_back(capacity);
            buffers.emplace_back(file, f.substr(1), integerBuffers.back().data(), capacity, true, scaling);
        } else {
            realBuffers.emplace_back(capacity);
            buffers.emplace_back(file, f, realBuffers.back().data(), capacity, true, scaling);
        }
    }
    Columns out;
    CompressedVectorReader reader = points.reader(buffers);
    for (unsigned n; (n = reader.read()) != 0;) {
        out.readSizes.push_back(n);
        size_t r = 0, i = 0;
        for (const std::string& f : fields) {
            if (f.front() == '#') {
                auto& column = out.integers[f.substr(1)];
                column.insert(column.end(), integerBuffers[i].begin(), integerBuffers[i].begin() + n);
                ++i;
            } else {
                auto& column = out.reals[f];
                column.insert(column.end(), realBuffers[r].begin(), realBuffers[r].begin() + n);
                ++r;
            }
        }
    }
    out.readSizes.push_back(0);
    reader.close();
    return out;
}

// ../shared/e57-samples/ beside the project root, when it exists.
inline std::optional<std::filesystem::path> samplesFolder() {
    const std::filesystem::path folder =
        std::filesystem::path(TVX_SOURCE_ROOT) / ".." / "shared" / "e57-samples";
    if (std::filesystem::is_directory(folder)) {
        return folder;
    }
    return std::nullopt;
}

} // namespace e57::test
