// What the library does when it is loaded: its serial classes enter the class registry through
// their class records (built as the library's statics are), socket support is started, and the
// one random generator is made.
#include "platform/mfc/CAsyncSocket.h"
#include "robotics/LibraryRandom.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct LibraryEntry {
    LibraryEntry() {
        if (!AfxSocketInit()) {
            std::fputs("Dolent: socket support could not be started\n", stderr);
            std::abort();
        }
    }
};

const LibraryEntry entry;

RandomDataGenerator generator;

} // namespace

RandomDataGenerator& LibraryRandom() {
    return generator;
}
