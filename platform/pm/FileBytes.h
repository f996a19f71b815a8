// Little-endian fields of a file's bytes, each read only inside them: what the picture readers
// check with holds() before any read.
#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace pm {

class FileBytes {
public:
    explicit FileBytes(QByteArrayView data)
        : m_data(reinterpret_cast<const uint8_t*>(data.data())), m_size(int64_t(data.size()))
    {
    }

    int64_t size() const { return m_size; }
    bool holds(int64_t offset, int64_t length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }
    const uint8_t* at(int64_t offset) const { return m_data + offset; }
    uint8_t u8(int64_t offset) const { return m_data[offset]; }
    uint32_t u16(int64_t offset) const { return uint32_t(m_data[offset]) | uint32_t(m_data[offset + 1]) << 8; }
    uint32_t u32(int64_t offset) const { return u16(offset) | u16(offset + 2) << 16; }
    int32_t i32(int64_t offset) const { return int32_t(u32(offset)); }
    FileBytes part(int64_t offset, int64_t length) const
    {
        return FileBytes(QByteArrayView(reinterpret_cast<const char*>(m_data + offset), qsizetype(length)));
    }

private:
    const uint8_t* m_data;
    int64_t m_size;
};

} // namespace pm
