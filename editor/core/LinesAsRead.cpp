#include "editor/core/LinesAsRead.h"

#include <algorithm>

namespace editor {

const char* ReadLineEndBytes(TReadLineEnd end)
{
    switch (end) {
    case TReadLineEnd::CrLf: return "\r\n";
    case TReadLineEnd::Lf: return "\n";
    case TReadLineEnd::Cr: return "\r";
    case TReadLineEnd::LfCr: return "\n\r";
    default: return "";
    }
}

uint64_t LinePrint(LineView text)
{
    // FNV-1a over the characters, so that a line stored in one byte a character and the same
    // line in two give one print.
    uint64_t h = 0xcbf29ce484222325ull;
    const int size = text.TrimmedSize();
    for (int i = 0; i < size; ++i) {
        const char16_t c = text.At(i);
        h = (h ^ (c & 0xFF)) * 0x100000001b3ull;
        h = (h ^ (c >> 8)) * 0x100000001b3ull;
    }
    return h ^ uint64_t(size);
}

qint64 TLinesAsRead::Keep(const uint8_t* data, qsizetype size)
{
    const qint64 at = m_bytes.size();
    KeepMore(data, size);
    return at;
}

void TLinesAsRead::Attach(const std::vector<LineNode*>& nodes)
{
    m_byNode.clear();
    m_byNode.reserve(std::min(nodes.size(), m_byPiece.size()));
    for (size_t i = 0; i < nodes.size() && i < m_byPiece.size(); ++i)
        m_byNode.emplace_back(nodes[i], m_byPiece[i].second);
    m_byPiece = {};
    // The nodes of a file lie one behind the other in its arena's slabs: mostly in order.
    auto byNode = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(m_byNode.begin(), m_byNode.end(), byNode))
        std::sort(m_byNode.begin(), m_byNode.end(), byNode);
    m_bytes.squeeze();
}

const TLineAsRead* TLinesAsRead::Find(const LineNode* node) const
{
    if (!m_copies.empty())
        if (auto it = m_copies.find(node); it != m_copies.end())
            return &it->second;
    auto it = std::lower_bound(m_byNode.begin(), m_byNode.end(), node,
                               [](const auto& entry, const LineNode* n) { return entry.first < n; });
    return it != m_byNode.end() && it->first == node ? &it->second : nullptr;
}

void TLinesAsRead::Copy(const LineNode* from, const LineNode* to)
{
    if (const TLineAsRead* line = Find(from)) {
        const TLineAsRead copy = *line; // the map may move its entries as it grows
        m_copies.insert_or_assign(to, copy);
    }
}

} // namespace editor
