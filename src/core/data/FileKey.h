#pragma once
// The data file's format: the raw key every data file is encrypted with, and every cipher setting
// that decides the file's bytes. The library's defaults for these changed between its versions
// (SQLCipher 4 hashes with SHA-512 where 3 used SHA-1, and a file made under one set is "not a
// database" under the other), so none of them is left to the defaults: each connection sets them
// all for its file and for every file it attaches. Known to the data layer (and to tests that
// open data files with other tools).

#include <QByteArray>

namespace gz {

// 32 bytes: the SHA-256 of the system's fixed database password.
const QByteArray& dataFileKey();

// Every data file has pages of this size.
constexpr int kDataFilePageSize = 4096;

// The statements that pin the format of the file `schema` of a connection ("main", or the name a
// file was attached under), to be run after the key and before the file's first page is read:
// page size, use of HMAC, HMAC and KDF algorithms (SHA-1, the format of every existing file), KDF
// iterations and no plaintext header. The reserve at the end of each page (initialisation vector
// and HMAC, 48 bytes) follows from these. The library of Debian 12 (SQLCipher 3.4) knows only the
// first of each and ignores the names it does not know; SQLCipher 4 takes them all.
QByteArray dataFileFormat(const QByteArray& schema = QByteArrayLiteral("main"));

} // namespace gz
