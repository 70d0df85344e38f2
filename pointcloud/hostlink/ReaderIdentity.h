// What tells one reader program's host link from another's: the name in its messages, the client
// kind it announces and whether a failed start names its socket.
#pragma once

namespace tvx {

struct ReaderIdentity {
    const char* programName;       // "Brivo": "Brivo socket creation error = %d"
    const char* clientKind;        // "E57": the announced tvxE57UserName
    bool namesSocketOnFailedStart; // "Could not connect Brivo socket to OV" after a failed listen or
                                   // announcement
};

} // namespace tvx
