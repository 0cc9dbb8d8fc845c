// The check of a data file by its path, with the pages' authentication and decryption spread
// over the machine's cores.
//
// The engine's own check on a keyed connection reads, authenticates and decrypts every page on
// the one thread that walks the trees; that work is two thirds of the quick check. Here the engine
// walks a plain (unkeyed) read-only connection over a file layer of our own, which hands it the
// pages already authenticated and decrypted: threads read the file in large pieces ahead of the
// walk and decrypt them while the engine checks the pages before. The verdict is the engine's
// own check; a page whose authentication fails is a page the engine cannot get, as on a keyed
// connection.

#include "core/data/DataFileCare.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/FileKey.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <new>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <sqlcipher/sqlite3.h>
#include <system_error>
#include <thread>
#include <vector>

namespace gz {

namespace {

// How every page of a data file is laid out: the encrypted content, then the initialisation
// vector and the authentication code in the page's reserved tail. The first page starts with
// the salt the keys were made with, in place of the engine's file header text.
constexpr int kPage = kDataFilePageSize;
constexpr int kReserve = 48;
constexpr int kIv = 16;
constexpr int kMac = 20;
constexpr int kSalt = 16;
constexpr unsigned char kMacSaltMask = 0x3a;
constexpr char kFileHeader[kSalt] = "SQLite format 3";

// Pages are read and decrypted in pieces of this many, and this many pieces ahead of the walk.
constexpr int kChunkPages = 32;
constexpr int kAheadChunks = 8;
// Decrypted pages the walk has not reached yet are kept up to a quarter of the file, at most this
// many (64 MB); beyond it the ones farthest from the walk are dropped and decrypted again if it
// comes to them.
constexpr long kMaxWaitingPages = 16384;

struct Keys {
    unsigned char cipher[32];
    unsigned char mac[32];
};

// The authentication key is made from the encryption key and the file's salt.
bool makeKeys(const unsigned char* salt, Keys* keys) {
    const QByteArray& key = dataFileKey();
    std::memcpy(keys->cipher, key.constData(), sizeof keys->cipher);
    unsigned char macSalt[kSalt];
    for (int i = 0; i < kSalt; ++i)
        macSalt[i] = salt[i] ^ kMacSaltMask;
    return PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(keys->cipher), sizeof keys->cipher, macSalt,
                                  kSalt, 2, sizeof keys->mac, keys->mac) == 1;
}

// One thread's cipher and authentication state.
class PageDecoder {
public:
    explicit PageDecoder(const Keys& keys) {
        cipher_ = EVP_CIPHER_CTX_new();
        macAlg_ = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        mac_ = macAlg_ ? EVP_MAC_CTX_new(macAlg_) : nullptr;
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                     OSSL_PARAM_construct_end()};
        ok_ = cipher_ && mac_ &&
              EVP_DecryptInit_ex(cipher_, EVP_aes_256_cbc(), nullptr, keys.cipher, nullptr) == 1 &&
              EVP_MAC_init(mac_, keys.mac, sizeof keys.mac, params) == 1;
    }
    ~PageDecoder() {
        EVP_MAC_CTX_free(mac_);
        EVP_MAC_free(macAlg_);
        EVP_CIPHER_CTX_free(cipher_);
    }
    PageDecoder(const PageDecoder&) = delete;
    PageDecoder& operator=(const PageDecoder&) = delete;

    // Authenticates page `pgno` (counted from 1) as stored in `in` and writes it decrypted to
    // `out`, as the engine expects it. False when the page was changed or is of another key. A
    // page of zeros (space the file has not written yet) is handed on as zeros.
    bool decode(const unsigned char* in, unsigned char* out, quint32 pgno) {
        const int offset = pgno == 1 ? kSalt : 0;
        const unsigned char* content = in + offset;
        const int size = kPage - offset - kReserve;
        const unsigned char* iv = content + size;
        const unsigned char number[4] = {static_cast<unsigned char>(pgno), static_cast<unsigned char>(pgno >> 8),
                                         static_cast<unsigned char>(pgno >> 16),
                                         static_cast<unsigned char>(pgno >> 24)};
        unsigned char code[EVP_MAX_MD_SIZE];
        size_t codeSize = 0;
        const bool coded = ok_ && EVP_MAC_init(mac_, nullptr, 0, nullptr) == 1 &&
                           EVP_MAC_update(mac_, content, size + kIv) == 1 &&
                           EVP_MAC_update(mac_, number, sizeof number) == 1 &&
                           EVP_MAC_final(mac_, code, &codeSize, sizeof code) == 1 && codeSize >= size_t(kMac);
        if (!coded || CRYPTO_memcmp(code, iv + kIv, kMac) != 0) {
            if (std::all_of(in, in + kPage, [](unsigned char b) { return b == 0; })) {
                std::memset(out, 0, kPage);
                return true;
            }
            return false;
        }
        int n = 0, tail = 0;
        if (EVP_DecryptInit_ex(cipher_, nullptr, nullptr, nullptr, iv) != 1 ||
            EVP_CIPHER_CTX_set_padding(cipher_, 0) != 1 ||
            EVP_DecryptUpdate(cipher_, out + offset, &n, content, size) != 1 ||
            EVP_DecryptFinal_ex(cipher_, out + offset + n, &tail) != 1 || n + tail != size)
            return false;
        std::memcpy(out + offset + size, iv, kReserve);
        if (pgno == 1) std::memcpy(out, kFileHeader, kSalt);
        return true;
    }

private:
    EVP_CIPHER_CTX* cipher_ = nullptr;
    EVP_MAC* macAlg_ = nullptr;
    EVP_MAC_CTX* mac_ = nullptr;
    bool ok_ = false;
};

// The decrypted pages of one open data file, made ahead of the engine's reads while the file is
// locked for reading (and so cannot change). Each page is read by the engine once; a page made
// ahead is kept until then, in a buffer taken from a pool. Whoever claims a page first decrypts
// it: the engine's thread never sleeps waiting for a worker, it decrypts a page not made yet
// itself.
class PageSource {
public:
    PageSource(sqlite3_file* raw, const Keys& keys, int threads)
        : raw_(raw), keys_(keys), own_(keys), threads_(threads) {}
    ~PageSource() {
        stopWorkers();
    }
    PageSource(const PageSource&) = delete;
    PageSource& operator=(const PageSource&) = delete;

    // The engine's read of `amount` bytes at `offset`, in its result codes.
    int read(unsigned char* out, int amount, qint64 offset) {
        int rc = SQLITE_OK;
        unsigned char scratch[kPage];
        while (amount > 0) {
            const qint64 index = offset / kPage;
            const int within = int(offset % kPage);
            const int n = std::min(amount, kPage - within);
            unsigned char* target = within == 0 && n == kPage ? out : scratch;
            const int pageRc = page(quint32(index), target);
            if (target == scratch) std::memcpy(out, scratch + within, size_t(n));
            if (pageRc != SQLITE_OK && (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ)) rc = pageRc;
            out += n;
            offset += n;
            amount -= n;
        }
        return rc;
    }

    // The engine holds (or has given up) its read lock: pages may be made ahead only while the
    // file cannot change.
    void setLocked(bool locked) {
        if (locked == locked_) return;
        if (!locked) {
            stopWorkers();
            for (quint32 p = 0; p < pages_; ++p)
                if (state_[p].load(std::memory_order_relaxed) == Ready) free_.push_back(slot_[p]);
            pages_ = 0;
            locked_ = false;
            return;
        }
        sqlite3_int64 size = 0;
        if (raw_->pMethods->xFileSize(raw_, &size) != SQLITE_OK) return;
        try {
            prepare(quint32(size / kPage));
        } catch (const std::bad_alloc&) {
            // Not enough memory to work ahead: the engine's thread decrypts every page itself.
            pages_ = 0;
            return;
        }
        locked_ = true;
        stop_ = false;
        try {
            for (int i = 0; i < threads_; ++i)
                workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No thread to be had: the engine's thread decrypts the pages not made ahead itself.
        }
    }

private:
    enum PageState : unsigned char { Unread, Claimed, Ready, Failed, Done };

    void prepare(quint32 pages) {
        pages_ = pages;
        chunks_ = int((pages_ + kChunkPages - 1) / kChunkPages);
        maxWaiting_ = std::clamp(long(pages_ / 4), long(kChunkPages) * 2, kMaxWaitingPages);
        state_.reset(new std::atomic<unsigned char>[pages_]);
        for (quint32 p = 0; p < pages_; ++p)
            state_[p].store(Unread, std::memory_order_relaxed);
        slot_.assign(pages_, nullptr);
        readyInChunk_.reset(new std::atomic<int>[size_t(chunks_)]);
        for (int c = 0; c < chunks_; ++c)
            readyInChunk_[c].store(0, std::memory_order_relaxed);
        taken_.assign(size_t(chunks_), false);
        ready_.store(0);
        focus_.store(-1);
    }

    // Page `index` (counted from 0) into `out`.
    int page(quint32 index, unsigned char* out) {
        if (locked_ && index < pages_) {
            follow(int(index / kChunkPages));
            std::atomic<unsigned char>& state = state_[index];
            for (int spins = 0;; ++spins) {
                unsigned char st = state.load(std::memory_order_acquire);
                if (st == Ready && state.compare_exchange_strong(st, Done, std::memory_order_acquire)) {
                    std::memcpy(out, slot_[index], kPage);
                    giveBack(index);
                    return SQLITE_OK;
                }
                if (st == Failed) return failure(index);
                if (st == Unread && state.compare_exchange_strong(st, Done, std::memory_order_acquire)) break;
                if (st == Done) break; // read before: the engine asks again
                // Claimed: a worker is decrypting it, which takes a few microseconds.
                if (st == Claimed && spins > 64) std::this_thread::yield();
            }
        }
        // Not made ahead: read and decrypt it here.
        unsigned char stored[kPage];
        const int rc = raw_->pMethods->xRead(raw_, stored, kPage, qint64(index) * kPage);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
        if (!own_.decode(stored, out, index + 1)) return failure(index);
        return rc;
    }

    // A page made ahead has been read: its buffer goes back to the pool.
    void giveBack(quint32 index) {
        unsigned char* bytes = slot_[index];
        slot_[index] = nullptr;
        readyInChunk_[index / kChunkPages].fetch_sub(1, std::memory_order_relaxed);
        ready_.fetch_sub(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> l(m_);
        free_.push_back(bytes);
    }

    // A page that fails its authentication is one the engine cannot get; the first page failing
    // means the file is not one of ours.
    static int failure(quint32 index) {
        return index == 0 ? SQLITE_NOTADB : SQLITE_CORRUPT;
    }

    // The engine walks each tree from its last pages to its first: the work ahead follows the
    // direction of its small steps.
    void follow(int chunk) {
        const int focus = focus_.load(std::memory_order_relaxed);
        if (chunk == focus) return;
        if (focus >= 0 && std::abs(chunk - focus) <= 2)
            direction_.store(chunk > focus ? 1 : -1, std::memory_order_relaxed);
        // Sequentially consistent with the worker's count of itself as idle before it looks for
        // work: either it sees the new place or it is woken here.
        focus_.store(chunk);
        if (idleWorkers_.load() > 0) {
            std::lock_guard<std::mutex> l(m_);
            work_.notify_all();
        }
    }

    // Called with the lock held: the next piece to make ahead of the walk, or -1.
    int nextChunk() const {
        const int focus = focus_.load();
        const int direction = direction_.load(std::memory_order_relaxed);
        if (focus < 0) return -1;
        // The pieces ahead first: the engine is at work in the one it is in.
        for (int i = 1; i <= kAheadChunks + 1; ++i) {
            const int c = focus + direction * (i % (kAheadChunks + 1));
            if (c < 0 || c >= chunks_ || taken_[size_t(c)]) continue;
            for (quint32 p = quint32(c) * kChunkPages; p < std::min(pages_, quint32(c + 1) * kChunkPages); ++p)
                if (state_[p].load(std::memory_order_relaxed) == Unread) return c;
        }
        return -1;
    }

    // Called with the lock held: a free page buffer.
    unsigned char* takeBuffer() {
        if (free_.empty()) {
            constexpr int kBlockPages = 256;
            blocks_.emplace_back(new unsigned char[size_t(kBlockPages) * kPage]);
            // Room for every buffer there is: giving one back never allocates.
            free_.reserve(blocks_.size() * kBlockPages);
            for (int i = 0; i < kBlockPages; ++i)
                free_.push_back(blocks_.back().get() + size_t(i) * kPage);
        }
        unsigned char* bytes = free_.back();
        free_.pop_back();
        return bytes;
    }

    void work() {
        try {
            workAhead();
        } catch (const std::bad_alloc&) {
            // This worker stops; the pages it has not claimed are decrypted by the engine's thread.
        }
    }

    void workAhead() {
        PageDecoder decoder(keys_);
        std::vector<unsigned char> stored(size_t(kChunkPages) * kPage);
        std::vector<unsigned char*> buffers;
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            int c = -1;
            while (!stop_) {
                idleWorkers_.fetch_add(1);
                c = nextChunk();
                if (c < 0) work_.wait(l);
                idleWorkers_.fetch_sub(1);
                if (c >= 0) break;
            }
            if (stop_) return;
            taken_[size_t(c)] = true;
            const quint32 first = quint32(c) * kChunkPages;
            const quint32 end = std::min(pages_, first + kChunkPages);
            while (buffers.size() < end - first)
                buffers.push_back(takeBuffer());
            l.unlock();
            const int rc = raw_->pMethods->xRead(raw_, stored.data(), int(end - first) * kPage, qint64(first) * kPage);
            if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) {
                // In the direction of the walk, so that the pages it comes to first are made first.
                const bool down = direction_.load(std::memory_order_relaxed) < 0;
                for (quint32 i = 0; i < end - first; ++i) {
                    const quint32 p = down ? end - 1 - i : first + i;
                    unsigned char expected = Unread;
                    if (!state_[p].compare_exchange_strong(expected, Claimed, std::memory_order_relaxed)) continue;
                    unsigned char* bytes = buffers.back();
                    if (decoder.decode(stored.data() + size_t(p - first) * kPage, bytes, p + 1)) {
                        buffers.pop_back();
                        slot_[p] = bytes;
                        readyInChunk_[c].fetch_add(1, std::memory_order_relaxed);
                        ready_.fetch_add(1, std::memory_order_relaxed);
                        state_[p].store(Ready, std::memory_order_release);
                    } else {
                        state_[p].store(Failed, std::memory_order_release);
                    }
                }
            }
            l.lock();
            if (ready_.load(std::memory_order_relaxed) > maxWaiting_) dropFarthest();
        }
    }

    // Called with the lock held: keeps the pages made ahead within bounds, dropping those
    // farthest from the walk (they are made again if the walk comes to them).
    void dropFarthest() {
        const int focus = focus_.load(std::memory_order_relaxed);
        while (ready_.load(std::memory_order_relaxed) > maxWaiting_) {
            int far = -1;
            for (int c = 0; c < chunks_; ++c)
                if (readyInChunk_[c].load(std::memory_order_relaxed) > 0 &&
                    (far < 0 || std::abs(c - focus) > std::abs(far - focus)))
                    far = c;
            if (far < 0) return;
            const quint32 first = quint32(far) * kChunkPages;
            for (quint32 p = first; p < std::min(pages_, first + kChunkPages); ++p) {
                unsigned char expected = Ready;
                if (!state_[p].compare_exchange_strong(expected, Claimed, std::memory_order_acquire)) continue;
                free_.push_back(slot_[p]);
                slot_[p] = nullptr;
                readyInChunk_[far].fetch_sub(1, std::memory_order_relaxed);
                ready_.fetch_sub(1, std::memory_order_relaxed);
                state_[p].store(Unread, std::memory_order_release);
            }
            taken_[size_t(far)] = false;
        }
    }

    void stopWorkers() {
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
            work_.notify_all();
        }
        for (std::thread& t : workers_)
            t.join();
        workers_.clear();
    }

    sqlite3_file* raw_;
    const Keys keys_;
    PageDecoder own_; // the engine thread's
    const int threads_;
    bool locked_ = false;
    quint32 pages_ = 0;
    int chunks_ = 0;
    // Each page's PageState; whoever moves it from Unread decrypts it. The bytes of a Ready page
    // are its slot's, which belongs to whoever moves it on from Ready.
    std::unique_ptr<std::atomic<unsigned char>[]> state_;
    std::vector<unsigned char*> slot_;
    std::unique_ptr<std::atomic<int>[]> readyInChunk_;
    std::atomic<long> ready_{0};
    long maxWaiting_ = kMaxWaitingPages;
    std::atomic<int> focus_{-1};
    std::atomic<int> direction_{-1};
    std::atomic<int> idleWorkers_{0};

    std::mutex m_; // the pool, the pieces taken, and the workers' sleep
    std::condition_variable work_;
    std::vector<std::thread> workers_;
    bool stop_ = false;
    std::vector<bool> taken_;
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::vector<unsigned char*> free_;
};

// ---- the file layer -------------------------------------------------------------------------
// Everything goes to the operating system's layer of the engine; only the data file's reads are
// answered from its PageSource. Its reads of the raw file go through that layer's own file
// object, so that no second descriptor is ever opened or closed: closing one would drop this
// process's locks on the file, the hold of the caller among them.

struct CheckFile {
    sqlite3_file base;
    sqlite3_file* real;
    PageSource* pages;
};

sqlite3_vfs* osLayer() {
    static sqlite3_vfs* const os = sqlite3_vfs_find(nullptr);
    return os;
}

CheckFile* self(sqlite3_file* f) {
    return reinterpret_cast<CheckFile*>(f);
}

int fileClose(sqlite3_file* f) {
    CheckFile* c = self(f);
    delete c->pages;
    c->pages = nullptr;
    const int rc = c->real->pMethods->xClose(c->real);
    c->real->pMethods = nullptr;
    return rc;
}
int fileRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    CheckFile* c = self(f);
    if (c->pages) return c->pages->read(static_cast<unsigned char*>(out), amount, offset);
    return c->real->pMethods->xRead(c->real, out, amount, offset);
}
int fileWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int fileTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int fileSync(sqlite3_file* f, int flags) {
    return self(f)->real->pMethods->xSync(self(f)->real, flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return self(f)->real->pMethods->xFileSize(self(f)->real, size);
}
int fileLock(sqlite3_file* f, int level) {
    CheckFile* c = self(f);
    const int rc = c->real->pMethods->xLock(c->real, level);
    if (rc == SQLITE_OK && c->pages) c->pages->setLocked(true); // every level holds at least SHARED
    return rc;
}
int fileUnlock(sqlite3_file* f, int level) {
    CheckFile* c = self(f);
    if (c->pages && level == SQLITE_LOCK_NONE) c->pages->setLocked(false);
    return c->real->pMethods->xUnlock(c->real, level);
}
int fileCheckReserved(sqlite3_file* f, int* out) {
    return self(f)->real->pMethods->xCheckReservedLock(self(f)->real, out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return self(f)->real->pMethods->xFileControl(self(f)->real, op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return self(f)->real->pMethods->xSectorSize(self(f)->real);
}
int fileCharacteristics(sqlite3_file* f) {
    return self(f)->real->pMethods->xDeviceCharacteristics(self(f)->real);
}

const sqlite3_io_methods kCheckFileMethods = {
    1,         fileClose, fileRead,          fileWrite,   fileTruncate,   fileSync,           fileSize,
    fileLock,  fileUnlock, fileCheckReserved, fileControl, fileSectorSize, fileCharacteristics,
    nullptr,   nullptr,    nullptr,           nullptr,     nullptr,        nullptr,
};

// Two workers decrypt faster than the engine walks; the engine's thread is the last core's.
int workerCount() {
    return std::clamp(QThread::idealThreadCount() - 1, 1, 2);
}

int checkOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    CheckFile* c = self(f);
    c->base.pMethods = nullptr;
    c->real = reinterpret_cast<sqlite3_file*>(c + 1);
    c->pages = nullptr;
    const int rc = osLayer()->xOpen(osLayer(), name, c->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        unsigned char salt[kSalt] = {};
        Keys keys;
        if (c->real->pMethods->xRead(c->real, salt, kSalt, 0) == SQLITE_OK && makeKeys(salt, &keys))
            c->pages = new PageSource(c->real, keys, workerCount());
        // Never read the data file as it lies: a plain database would pass as one of ours.
        if (!c->pages) {
            c->real->pMethods->xClose(c->real);
            return SQLITE_CANTOPEN;
        }
    }
    c->base.pMethods = &kCheckFileMethods;
    return SQLITE_OK;
}

const char kCheckLayerName[] = "gz-decrypting-check";

// The layer is registered once, as a copy of the operating system's with our own files.
void registerCheckLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs layer = *osLayer();
        layer.szOsFile = int(sizeof(CheckFile)) + osLayer()->szOsFile;
        layer.zName = kCheckLayerName;
        layer.pNext = nullptr;
        layer.xOpen = checkOpen;
        sqlite3_vfs_register(&layer, 0);
    });
}

} // namespace

QStringList checkFileIntegrity(const QString& path, CheckDepth depth) {
    registerCheckLayer();
    const QByteArray name = path.toUtf8();
    sqlite3* db = nullptr;
    QStringList problems;
    auto fail = [&](const QString& why) {
        return QStringList{QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why)};
    };
    // The engine takes a file of no pages for an empty database; ours always has its first page.
    const QFileInfo info(path);
    if (!info.exists()) return fail(QStringLiteral("文件不存在"));
    if (info.size() < kPage) return fail(QStringLiteral("不是本系统的数据文件"));
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, kCheckLayerName) !=
        SQLITE_OK) {
        problems = fail(QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return problems;
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits for a writer's commit like any reader of the file.
    sqlite3_busy_timeout(db, 15000);
    sqlite3_stmt* st = nullptr;
    // The full check looks rows up in their indexes again and again: the keyed connection's cache.
    if (depth == CheckDepth::Full) sqlite3_exec(db, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
    int rc = sqlite3_prepare_v2(db, depth == CheckDepth::Quick ? "PRAGMA quick_check" : "PRAGMA integrity_check",
                                -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        problems << QString::fromUtf8(text ? text : "");
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) problems = fail(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rc == SQLITE_READONLY_ROLLBACK) {
        // A program that stopped part-way through a write left its journal beside the file: only a
        // connection that may write can play it back before the check, as every open does.
        try {
            auto keyed = Database::open(path);
            return checkIntegrity(*keyed, depth);
        } catch (const Error& e) {
            return fail(e.message());
        }
    }
    if (problems == QStringList{QStringLiteral("ok")}) return {};
    if (problems.isEmpty()) problems << QStringLiteral("检查没有结果");
    return problems;
}

} // namespace gz
