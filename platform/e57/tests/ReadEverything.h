// Walks every node of an open E57 file and reads every compressed vector with buffers for all its
// numeric fields (double and int64 in turn), as a careless caller would: used by the bad-input
// sweeps and the fuzz target. Errors of one compressed vector do not stop the others; the first
// error code met is returned (E57_SUCCESS when none).
#pragma once

#include "platform/e57/E57Format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e57::test {

// Each buffer holds capacity records, which must not be zero because SourceDestBuffer rejects
// that. An E57Exception thrown while walking the tree goes to the caller; only errors met while
// reading a compressed vector are caught and turned into the return value.
inline ErrorCode readEverything(ImageFile& file, size_t capacity, uint64_t recordBudget) {
    ErrorCode first = E57_SUCCESS;
    const auto note = [&](const E57Exception& e) {
        if (first == E57_SUCCESS) {
            first = e.errorCode();
        }
    };
    // An explicit stack replaces recursion, so the nesting depth of a file does not add to this
    // function's call stack.
    std::vector<Node> pending{file.root()};
    std::vector<CompressedVectorNode> vectors;
    while (!pending.empty()) {
        const Node n = pending.back();
        pending.pop_back();
        (void)n.pathName();
        switch (n.type()) {
        case E57_STRUCTURE: {
            const StructureNode s(n);
            for (int64_t i = 0; i < s.childCount(); ++i) {
                pending.push_back(s.get(i));
            }
            break;
        }
        case E57_VECTOR: {
            const VectorNode v(n);
            for (int64_t i = 0; i < v.childCount(); ++i) {
                pending.push_back(v.get(i));
            }
            break;
        }
        case E57_COMPRESSED_VECTOR:
            // Set aside until the walk is done, so the metadata of the whole tree is visited
            // before any records are decoded.
            vectors.emplace_back(n);
            break;
        case E57_INTEGER:
            (void)IntegerNode(n).value();
            break;
        case E57_SCALED_INTEGER:
            (void)ScaledIntegerNode(n).scaledValue();
            break;
        case E57_FLOAT:
            (void)FloatNode(n).value();
            break;
        case E57_STRING:
            (void)StringNode(n).value();
            break;
        default:
            break;
        }
    }
    for (CompressedVectorNode& cv : vectors) {
        try {
            std::vector<std::string> fields;
            std::vector<Node> walk{cv.prototype()};
            while (!walk.empty()) {
                const Node n = walk.back();
                walk.pop_back();
                if (n.type() == E57_STRUCTURE) {
                    const StructureNode s(n);
                    // Children are pushed last to first so that they pop in file order. That order
                    // decides which fields get double buffers and which get int64.
                    for (int64_t i = s.childCount() - 1; i >= 0; --i) {
                        walk.push_back(s.get(i));
                    }
                } else if (n.type() == E57_VECTOR) {
                    const VectorNode v(n);
                    for (int64_t i = v.childCount() - 1; i >= 0; --i) {
                        walk.push_back(v.get(i));
                    }
                } else if (n.type() == E57_INTEGER || n.type() == E57_SCALED_INTEGER ||
                           n.type() == E57_FLOAT) {
                    fields.push_back(n.pathName());
                }
            }
            // A reader without buffers is an argument error, so a prototype with no numeric field
            // is skipped instead of being reported.
            if (fields.empty()) {
                continue;
            }
            // Field i owns the slice starting at i * capacity in one of the two arrays: with a
            // capacity of 10, field 3 writes integers 30 to 39. Neither array may be resized once
            // the buffers point into it.
            std::vector<double> reals(capacity * fields.size());
            std::vector<int64_t> integers(capacity * fields.size());
            std::vector<SourceDestBuffer> buffers;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i % 2 == 0) {
                    buffers.emplace_back(file, fields[i], reals.data() + i * capacity, capacity, true, true);
                } else {
                    // Even fields are read as scaled doubles. Odd ones alternate between scaled
                    // and raw integers: fields 1 and 5 are scaled, 3 and 7 raw.
                    buffers.emplace_back(file, fields[i], integers.data() + i * capacity, capacity, true,
                                         i % 4 == 1);
                }
            }
            CompressedVectorReader reader = cv.reader(buffers);
            uint64_t total = 0;
            // The budget is checked between reads, so the total can pass it by part of a batch:
            // with a budget of 10 and a capacity of 8, two full reads give 16.
            for (unsigned n; total < recordBudget && (n = reader.read()) != 0;) {
                total += n;
            }
            reader.close();
        } catch (const E57Exception& e) {
            note(e);
        }
    }
    return first;
}

} // namespace e57::test
