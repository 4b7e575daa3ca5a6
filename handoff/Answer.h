// SPDX-License-Identifier: MIT
#pragma once
// One answer handed from one thread to another: given once, taken by a thread that waits for it.
// A mailbox that carries one result: everything the giving thread did before give() is ordered
// before whatever the taking thread does after take().
#include "handoff/Mailbox.h"

#include <utility>

namespace handoff {

template <typename T> class Answer {
public:
    void give(T value) { m_box.put(std::move(value)); }
    // Waits for the answer and takes it.
    T take() { return m_box.take(); }

private:
    Mailbox<T> m_box;
};

} // namespace handoff
