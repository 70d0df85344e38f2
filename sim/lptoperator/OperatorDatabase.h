// The simulated Operator's database folder: filled from a template when empty (CR LF line ends),
// and the checks it records when the client names a job, part or tool.
#pragma once

#include <string>

namespace tvx::sim {

// Fills an empty (or missing) folder: JOBS/JobA.xml, JOBS/JOBSINDEX.XML, PARTS/PARTSINDEX.xml,
// TOOLS/TOOLSINDEX.xml and PARAMS/ParA.xml with the units "mm" or "in". A folder that holds
// anything is left alone. False when the folder cannot be written.
bool FillDatabaseTemplate(const std::string& folder, bool inches);

struct DatabaseCheck {
    bool exists = false;
    bool parses = false;
    bool inJob = false;   // the job file's line 2 holds the entry (for a job: it is the current job)
    bool inIndex = false; // the kind's index names it
};

// kind: "SetJob", "SetPart" or "SetTool"; name as the command gave it.
DatabaseCheck CheckDatabaseEntry(const std::string& folder, const std::string& job, const std::string& kind,
                                 const std::string& name);

} // namespace tvx::sim
