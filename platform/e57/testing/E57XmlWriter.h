// The XML section the test writer writes (see E57TestWriter.h).
#pragma once

#include "platform/e57/testing/E57TestWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e57::testing {

// The whole XML section: root elements, one data3D child per scan whose points vector points at its
// section, and the extra raw XML the file description asks for.
std::string fileXml(const FileSpec& spec, const std::vector<std::uint64_t>& records,
                    const std::vector<SectionLayout>& layouts);

} // namespace e57::testing
