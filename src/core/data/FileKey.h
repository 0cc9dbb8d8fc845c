#pragma once
// The raw key every data file is encrypted with, and the shape of its pages. Known to the data
// layer only: the connection keys itself with it, and the file check reads pages with it.

#include <QByteArray>

namespace gz {

// 32 bytes: the SHA-256 of the system's fixed database password.
const QByteArray& dataFileKey();

// Every data file has pages of this size (a file is always opened with it).
constexpr int kDataFilePageSize = 4096;

} // namespace gz
