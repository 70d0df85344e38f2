// The parameter set the tests start from: block 0x7200 as a device delivers it (header word 48,
// identifiers 0x7200, N = 37, serial "KS000123", modified 2021-03-15 12:34:56) with factory values
// for firmware 2.13, and its parameter file written out by hand.
#pragma once

#include "projector/records/CParameter.h"
#include "projector/records/tests/RecordBytes.h"

#include <vector>

namespace ParameterSet {

// Words 0 to 8 as the device delivers them.
inline const char kHeaderWords[] = "300000 007200 250000 007200 4B5330 303031 323300 314B02 40E201";

// The 117-byte file of the factory set: N, K, then words 4 to 40 (the CRC 0x012F last).
inline std::vector<BYTE> FactoryFile() {
    return RecordBytes::FromHex("250000 007200"
                                "4B5330 303031 323300 314B02 40E201"               // words 4-8
                                "810000 0F0000 000000 000000 C42000 CCCC0C 444444" // 9-15
                                "8FC275 000000 000000 000040 000040 894100 894100" // 16-22
                                "85EB01 1D0200 B07268 B07268 CCCC0C 000000 000000" // 23-29
                                "000000 D7A300 60EA00 C80000 D7A300 999959 000020" // 30-36
                                "5C8F02 2F0000 020000 2F0100");                    // 37-40
}

// A record with the header words only.
inline Quorix::Device::Projector::CParameter Delivered() {
    Quorix::Device::Projector::CParameter parameter;
    RecordBytes::Fill(parameter, RecordBytes::FromHex(kHeaderWords));
    return parameter;
}

} // namespace ParameterSet
