// The entities of an IGES file, read from its records, each in the slot of its directory pointer
// (pointer / 2), with the values of its global section.
#pragma once

#include "geometry/iges/detail/CEntity.h"
#include "geometry/iges/detail/CGeneral.h"
#include "geometry/iges/detail/IgesRecords.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Geometry::IGS::detail {

class IgesDirectory {
public:
    // The second pass over the checked records: global section, directory entries and their
    // parameter records, then every entity's parameters. Throws IgesError for a parameter record that
    // belongs to no entity.
    explicit IgesDirectory(const IgesRecords& records);

    const CGeneral& general() const { return m_general; }
    // Slots in directory order; empty slots hold null.
    const std::vector<std::unique_ptr<CEntity>>& entities() const { return m_entities; }
    // The entity a directory pointer names when it is of type; null otherwise.
    const CEntity* find(long long directoryPointer, int type) const;

private:
    void readGlobal(const IgesRecord& record, unsigned count);
    void readDirectory(const IgesRecord& record);
    void readParameter(const IgesRecord& record);
    void orderByDirectoryPointer();

    CGeneral m_general;
    std::string m_globalText;
    std::vector<std::unique_ptr<CEntity>> m_entities;
    std::unordered_map<int, CEntity*> m_byParameterPointer; // the first entry with each pointer
    CEntity* m_entry = nullptr;                             // the entry whose first D line was read last
    CEntity* m_receiving = nullptr;                         // the entity that takes the parameter records now
};

} // namespace Geometry::IGS::detail
