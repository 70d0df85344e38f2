#include "geometry/iges/detail/IgesDirectory.h"

#include "geometry/iges/IgesError.h"
#include "geometry/iges/ParameterDelimiter.h"
#include "geometry/text/NumberText.h"

namespace Geometry::IGS::detail {

namespace {

constexpr std::size_t kGlobalColumns = 72;
constexpr std::size_t kParameterColumns = 64;

} // namespace

IgesDirectory::IgesDirectory(const IgesRecords& records)
    : m_globalText(std::size_t{records.counts.global} * kGlobalColumns, ' '),
      m_entities(records.counts.directory / 2) {
    for (const IgesRecord& record : records.records) {
        switch (record.section) {
        case 'G':
            readGlobal(record, records.counts.global);
            break;
        case 'D':
            readDirectory(record);
            break;
        case 'P':
            readParameter(record);
            break;
        default:
            break;
        }
    }
    orderByDirectoryPointer();
    for (const auto& entity : m_entities) {
        if (entity != nullptr) {
            entity->parse(parameterDelimiter(), m_general.recordDelimiter);
        }
    }
}

const CEntity* IgesDirectory::find(long long directoryPointer, int type) const {
    if (directoryPointer < 1 || static_cast<unsigned long long>(directoryPointer / 2) >= m_entities.size()) {
        return nullptr;
    }
    const CEntity* entity = m_entities[static_cast<std::size_t>(directoryPointer / 2)].get();
    return entity != nullptr && entity->type == type ? entity : nullptr;
}

void IgesDirectory::readGlobal(const IgesRecord& record, unsigned count) {
    // The record checks guarantee 1 <= sequence <= count.
    m_globalText.replace((record.sequence - 1) * kGlobalColumns, kGlobalColumns, record.data);
    if (record.sequence == count) {
        m_general = CGeneral::parse(m_globalText);
    }
}

void IgesDirectory::readDirectory(const IgesRecord& record) {
    // An even directory count and sequence numbers from 1 keep the slot within the table. A slot is
    // filled once: an entry that a repeated D section gives again is ignored, so that no pointer to
    // an entity already read goes stale.
    std::unique_ptr<CEntity>& slot = m_entities[(record.sequence - 1) / 2];
    if (record.sequence % 2 == 1) {
        m_entry = nullptr;
        if (slot == nullptr) {
            slot = std::make_unique<CEntity>();
            slot->readFirstLine(record.data);
            m_byParameterPointer.emplace(slot->parameterPointer, slot.get());
            m_entry = slot.get();
        }
    } else if (m_entry != nullptr) {
        m_entry->readSecondLine(record.data);
    }
}

void IgesDirectory::readParameter(const IgesRecord& record) {
    const int directoryPointer = Text::leadingInt(record.data.substr(kParameterColumns, 8));
    if (m_receiving == nullptr || directoryPointer > m_receiving->directoryPointer) {
        const auto owner = m_byParameterPointer.find(static_cast<int>(record.sequence));
        if (owner == m_byParameterPointer.end()) {
            throw IgesError(record.line, "parameter record " + std::to_string(record.sequence) +
                                             " belongs to no directory entry");
        }
        m_receiving = owner->second;
        m_receiving->directoryPointer = directoryPointer;
    }
    // Only the entry's next line is kept, within its declared line count; a record out of that
    // order, beyond the count or for an entry without its second directory line is ignored.
    const long long line = static_cast<long long>(record.sequence) - m_receiving->parameterPointer;
    if (m_receiving->hasSecondLine && line == static_cast<long long>(m_receiving->parameterLines.size()) &&
        line < m_receiving->parameterLineCount) {
        m_receiving->parameterLines.push_back(record.data.substr(0, kParameterColumns));
    }
}

void IgesDirectory::orderByDirectoryPointer() {
    // An entity moves to slot directoryPointer / 2; one whose pointer lies outside the table or
    // names a slot already taken is dropped.
    std::vector<std::unique_ptr<CEntity>> ordered(m_entities.size());
    for (auto& entity : m_entities) {
        if (entity == nullptr) {
            continue;
        }
        const int pointer = entity->directoryPointer;
        if (pointer >= 1 && static_cast<std::size_t>(pointer / 2) < ordered.size() &&
            ordered[static_cast<std::size_t>(pointer / 2)] == nullptr) {
            ordered[static_cast<std::size_t>(pointer / 2)] = std::move(entity);
        }
    }
    m_entities = std::move(ordered);
    m_receiving = nullptr;
}

} // namespace Geometry::IGS::detail
