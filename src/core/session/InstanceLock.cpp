/*
 * Holds an exclusive flock on a file for as long as the object lives. tryLock opens the file and
 * takes a non-blocking lock; unlock closes the descriptor.
 */
#include "core/session/InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gz {

InstanceLock::InstanceLock(QString file) : file_(std::move(file)) {}

InstanceLock::~InstanceLock() {
    unlock();
}

bool InstanceLock::tryLock() {
    // A second call while the lock is held opens no further descriptor.
    if (fd_ >= 0) return true;
    const int fd = ::open(QFile::encodeName(file_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // LOCK_NB returns at once when another process holds the lock; the descriptor is then closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the only descriptor releases the lock
    fd_ = -1;
}

} // namespace gz
