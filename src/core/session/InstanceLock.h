#pragma once
// One running program per program folder: an exclusive lock on a file, held while the object
// lives. The system drops the lock when the process ends in any way, so a crashed program leaves
// nothing behind that blocks the next start, and taking the lock writes nothing to disk.

#include <QString>

namespace gz {

class InstanceLock {
public:
    explicit InstanceLock(QString file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another holder has it, or when the file cannot be opened.
    bool tryLock();
    bool isLocked() const { return fd_ >= 0; }
    void unlock();

private:
    QString file_;
    int fd_ = -1;
};

} // namespace gz
