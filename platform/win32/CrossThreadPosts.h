// A party that will post to the creating thread's queue from other threads (a form's BeginInvoke):
// while one lives, that thread may wait for messages on a manual clock with no timer and no socket,
// since a post from elsewhere can still come. Without one such a wait could never end and aborts.
#pragma once

#include <memory>

namespace tvx {

namespace detail {
class MessageQueue;
}

class ExpectPostsFromOtherThreads {
public:
    ExpectPostsFromOtherThreads();
    ~ExpectPostsFromOtherThreads();
    ExpectPostsFromOtherThreads(const ExpectPostsFromOtherThreads&) = delete;
    ExpectPostsFromOtherThreads& operator=(const ExpectPostsFromOtherThreads&) = delete;

private:
    std::shared_ptr<detail::MessageQueue> m_queue;
};

} // namespace tvx
