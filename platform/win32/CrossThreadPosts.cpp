/*
 * Adds one expected poster to the constructing thread's queue and removes it from that same queue,
 * whichever thread runs the destructor.
 */
#include "platform/win32/CrossThreadPosts.h"

#include "platform/win32/detail/MessageQueue.h"

#include <thread>

namespace tvx {

ExpectPostsFromOtherThreads::ExpectPostsFromOtherThreads()
    : m_queue(detail::MessageQueue::ForThread(std::this_thread::get_id())) {
    m_queue->ExpectPostsFromOtherThreads(1);
}

ExpectPostsFromOtherThreads::~ExpectPostsFromOtherThreads() {
    m_queue->ExpectPostsFromOtherThreads(-1);
}

} // namespace tvx
