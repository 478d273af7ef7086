/*
 * Moves bytes between memory, files and other streams behind one Read, Write and Seek interface.
 * The exact-count helpers of TStream sit on the virtual calls and turn a short count into an
 * exception, so the stream classes report a failed transfer by returning fewer bytes.
 * TAtomicFileStream inherits the file operations but borrows its descriptor from a TAtomicFile,
 * and gives it up at Commit or destruction.
 */
#include "platform/base/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"

namespace orv {

void TStream::ReadBuffer(void* buf, int64_t count) {
    if (count < 0) throw EReadError("Stream read error");
    if (count > 0 && Read(buf, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buf, int64_t count) {
    if (count < 0) throw EWriteError("Stream write error");
    if (count > 0 && Write(buf, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& src, int64_t count) {
    // A count of 0 rewinds the source and takes its whole size; this stream is written from its
    // current position on.
    if (count == 0) {
        src.SetPosition(0);
        count = src.Size();
    }
    std::vector<char> buf(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)) + 1);
    int64_t done = 0;
    while (done < count) {
        // For a count of 100000 the buffer holds 65537 bytes, so the chunks are 65537 and 34463. A
        // source that ends early raises EReadError, with the earlier chunks already written.
        int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(buf.size()));
        src.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        done += n;
    }
    return done;
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buf, int64_t count) {
    if (count <= 0 || pos_ >= Size()) return 0;
    int64_t n = std::min(count, Size() - pos_);
    std::memcpy(buf, data_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buf, int64_t count) {
    if (count <= 0) return 0;
    // Seek may leave the position past the end; the gap is then filled with zeros. With 3 bytes
    // held and the position at 5, writing 2 gives 7 bytes, of which bytes 3 and 4 are zero.
    if (pos_ + count > Size()) data_.resize(static_cast<size_t>(pos_ + count));
    std::memcpy(data_.data() + pos_, buf, static_cast<size_t>(count));
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? pos_ : Size();
    int64_t p = base + offset;
    if (p < 0) throw EStreamError("Stream seek error");
    pos_ = p;
    return pos_;
}

void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) throw EStreamError("Stream size error");
    data_.resize(static_cast<size_t>(size));
    if (pos_ > size) pos_ = size;
}

void TMemoryStream::Clear() {
    data_.clear();
    pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& path) {
    // Read the file before touching data_, so a failed read keeps the old contents.
    std::string bytes = ReadFileBytes(path);
    data_.assign(bytes.begin(), bytes.end());
    pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
    AtomicWriteFile(path, std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()));
}

void TMemoryStream::LoadFromStream(TStream& s) {
    s.SetPosition(0);
    int64_t n = s.Size();
    data_.resize(static_cast<size_t>(n));
    s.ReadBuffer(data_.data(), n);
    pos_ = 0;
}

void TMemoryStream::SaveToStream(TStream& s) const {
    s.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& path, TFileMode mode) : path_(path) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
        case TFileMode::fmOpenWrite: flags |= O_WRONLY; break;
        case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
    }
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) {
        // Take the text before building the message, since later calls may change errno.
        std::string why = std::strerror(errno);
        if (mode == TFileMode::fmCreate) throw EFCreateError("Cannot create file \"" + path + "\". " + why);
        throw EFOpenError("Cannot open file \"" + path + "\". " + why);
    }
    struct stat st{};
    // A directory can be opened read-only on POSIX systems, so it is refused here. The destructor
    // does not run for a throwing constructor, hence the explicit close.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError("Cannot open file \"" + path + "\". Is a directory");
    }
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

// Loops because read may deliver less than asked. An interrupted call is retried; end of file or
// another error ends the loop with the bytes so far.
int64_t TFileStream::Read(void* buf, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, static_cast<char*>(buf) + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buf, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, static_cast<const char*>(buf) + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0) throw EStreamError("Stream seek error");
    return static_cast<int64_t>(r);
}

int64_t TFileStream::Size() const {
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

void TFileStream::SetSize(int64_t size) {
    // ftruncate leaves the file position alone, unlike TMemoryStream::SetSize, which pulls it back
    // to the new end.
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw EStreamError("Stream size error");
}

// ---- TAtomicFileStream ----

TAtomicFileStream::TAtomicFileStream(const std::string& target) : file_(std::make_unique<TAtomicFile>(target)) {
    fd_ = file_->Handle();
    path_ = target;
}

// The base destructor runs next and closes a descriptor that is still set, so clearing it here
// prevents a second close.
TAtomicFileStream::~TAtomicFileStream() {
    fd_ = -1;  // the atomic file owns the descriptor and drops an uncommitted file
}

void TAtomicFileStream::Commit() {
    if (fd_ < 0) return;
    // Cleared before the call, so after a Commit that throws this stream no longer uses the
    // descriptor and a second Commit does nothing.
    fd_ = -1;
    file_->Commit();
}

}  // namespace orv
