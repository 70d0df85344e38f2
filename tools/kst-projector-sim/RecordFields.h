// The projector's records as the tool shows them: a reply or block decoded into its record, and the
// record's fields named after its getters without Get or Is.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/records/CParameter.h"
#include "tools/kst-projector-sim/Fields.h"

#include <memory>

namespace KstProjectorSim {

// A record that a reply or a block read is decoded into.
class DecodedRecord {
public:
    virtual ~DecodedRecord() = default;
    virtual BYTE* Data() = 0;
    virtual DWORD Length() const = 0;
    // Called once the data are in place.
    virtual void Describe(Fields& fields) = 0;
};

// The record of a command's reply of replyLength bytes; null when the command has none of that
// length (stop, reset, or a length unlike the table).
std::unique_ptr<DecodedRecord> CommandRecord(BYTE command, DWORD replyLength);

// The record of the block at dsp read as bytes: the block's record when bytes is its length, else a
// bare block.
std::unique_ptr<DecodedRecord> BlockRecord(DWORD dsp, DWORD bytes);

// The parameter set's fields (length, crcOk and one per getter).
void DescribeParameterSet(const Quorix::Device::Projector::CParameter& parameters, Fields& fields);

// Sets KEY=VALUE on a parameter set by the setter's name without Set; false when the setter refuses
// the value. An unknown name or a bad number throws UsageError.
bool SetParameterByName(Quorix::Device::Projector::CParameter& parameters, const std::string& name,
                        const std::string& value);

} // namespace KstProjectorSim
