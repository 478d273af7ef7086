#pragma once
// Byte streams: VCL's TStream family. Read/Write move as many bytes as they
// can and return the count; ReadBuffer/WriteBuffer raise EReadError or
// EWriteError when the whole count cannot be moved.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/base/Object.h"

namespace orv {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    virtual int64_t Read(void* buf, int64_t count) = 0;
    virtual int64_t Write(const void* buf, int64_t count) = 0;
    /// New position; a position before the start raises EStreamError.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t p) { Seek(p, TSeekOrigin::soBeginning); }
    void ReadBuffer(void* buf, int64_t count);
    void WriteBuffer(const void* buf, int64_t count);
    void WriteString(std::string_view s) { WriteBuffer(s.data(), static_cast<int64_t>(s.size())); }
    /// Copies `count` bytes from `src` (0: the whole of src from its start).
    int64_t CopyFrom(TStream& src, int64_t count);
};

/// A growable stream in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}
    int64_t Read(void* buf, int64_t count) override;
    int64_t Write(const void* buf, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t size) override;

    const uint8_t* Memory() const { return data_.data(); }
    uint8_t* Memory() { return data_.data(); }
    std::string AsString() const { return std::string(data_.begin(), data_.end()); }
    void Clear();
    /// Replaces the contents with the file's bytes; raises EFOpenError.
    void LoadFromFile(const std::string& path);
    /// Writes the contents through a temporary file renamed over the target.
    void SaveToFile(const std::string& path) const;
    void LoadFromStream(TStream& s);
    void SaveToStream(TStream& s) const;

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

/// File access modes of TFileStream.
enum class TFileMode {
    fmCreate,         ///< create or truncate, read and write
    fmOpenRead,       ///< existing file, read only
    fmOpenWrite,      ///< existing file, write only
    fmOpenReadWrite,  ///< existing file, read and write
};

/// A stream over a file descriptor. Opening fails with EFOpenError (or
/// EFCreateError for fmCreate) carrying the file name.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& path, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buf, int64_t count) override;
    int64_t Write(const void* buf, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override;
    void SetSize(int64_t size) override;
    const std::string& FileName() const { return path_; }

protected:
    TFileStream() = default;
    int fd_ = -1;
    std::string path_;
};

/// Writes a new version of a file safely through a TAtomicFile: nobody sees
/// the bytes until Commit() flushes them and gives them the target's name.
/// Destroyed without a successful Commit(), the new file is dropped and the
/// target stays as it was. FileName() is the target.
class TAtomicFileStream : public TFileStream {
public:
    /// Raises EFCreateError when the new file cannot be made.
    explicit TAtomicFileStream(const std::string& target);
    ~TAtomicFileStream() override;
    /// Raises EWriteError when the data cannot be made durable or renamed.
    void Commit();
    const std::string& Target() const { return path_; }

private:
    std::unique_ptr<TAtomicFile> file_;
};

}  // namespace orv
