// SPDX-License-Identifier: MIT
#pragma once
// A run's claim on an output for as long as it writes it: an exclusive flock(2) on a lock file,
// which a second run is refused at once rather than waits for. The kernel lets go of it when the
// process ends however it ends, so a run that was killed blocks nobody; the file it leaves is
// taken over by the next run and removed when that one lets go.
#include <QByteArray>
#include <QString>

class OutputLock {
public:
    enum Outcome { Taken, HeldByAnother, Failed };

    OutputLock() = default;
    ~OutputLock();
    OutputLock(OutputLock&& other) noexcept;
    OutputLock& operator=(OutputLock&& other) noexcept;
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    // Takes the lock on the file at `path`, making the file when it is not there. Failed: `error`
    // holds the errno that stopped it.
    Outcome take(const QByteArray& path, int& error);
    bool held() const { return m_fd >= 0; }
    // Removes the lock file and lets go of the lock; also done when this goes.
    void release();

private:
    QByteArray m_path;
    int m_fd = -1;
};
