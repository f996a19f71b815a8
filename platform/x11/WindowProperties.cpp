/*
 * Reads the window properties a task list needs without waiting between requests: a WindowRead
 * sends all its requests when it is built, and Collect takes the replies later, so a caller can
 * start reads for many windows before waiting on any. Titles come from _NET_WM_NAME when it is
 * UTF8_STRING, else from WM_NAME decoded by its type as Latin-1, UTF-8 or compound text. Compound
 * text is walked byte by byte and handed to DecodeTextAs in runs of one encoding. Each read fills
 * only the parts it asked for, and TakeWindowParts merges such a partial read into a fuller one;
 * both recompute taskListed from the two facts it depends on.
 */
#include "platform/x11/WindowProperties.h"

#include "platform/os/TextCodec.h"

#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <utility>

namespace os2::x11 {

namespace {

// The most atoms of a state or a type that mean anything to a task list.
constexpr uint32_t kAtomsRead = 64;

xcb_get_property_cookie_t request(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                  uint32_t longs)
{
    // Offset 0 with a length in 32-bit units, so kTitleBytes / 4 longs returns at most kTitleBytes
    // bytes, and bytes_after tells how much was left unread. Delete is 0, so reading never removes
    // the property.
    return xcb_get_property(c, 0, w, property, type, 0, longs);
}

// The reply, owned; nullptr for an error or a property that is not there.
struct Reply {
    xcb_get_property_reply_t* reply = nullptr;
    explicit Reply(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
        : reply(xcb_get_property_reply(c, cookie, nullptr))
    {
        // A reply of type None means the property is absent; freeing it here lets every caller
        // test reply alone for presence.
        if (reply && reply->type == XCB_NONE) {
            std::free(reply);
            reply = nullptr;
        }
    }
    ~Reply() { std::free(reply); }
    // The reply is owned and freed by the destructor, so a copy would free it twice.
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    QByteArray bytes() const
    {
        return reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply))
                     : QByteArray();
    }
    QVector<uint32_t> longs() const
    {
        QVector<uint32_t> values;
        // Only format-32 data is taken, and value_len counts 32-bit items here. A property of
        // format 8 or 16 gives an empty vector, which Collect treats like a missing property.
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values = QVector<uint32_t>(data, data + reply->value_len);
        }
        return values;
    }
};

// The 96-character set a compound text designates to its upper half by `set`, as the
// encoding whose upper half it is.
std::optional<TextEncoding> singleByteSet(char set)
{
    switch (set) {
    case 'A': return TextEncoding::Iso8859_1;
    case 'B': return TextEncoding::Iso8859_2;
    case 'C': return TextEncoding::Iso8859_3;
    case 'D': return TextEncoding::Iso8859_4;
    case 'F': return TextEncoding::Iso8859_7;
    case 'G': return TextEncoding::Iso8859_6;
    case 'H': return TextEncoding::Iso8859_8;
    case 'L': return TextEncoding::Iso8859_5;
    case 'M': return TextEncoding::Iso8859_9;
    default: return std::nullopt;
    }
}

// The 94x94 set of two-byte characters designated by `set`, as the EUC encoding that holds
// it with the high bits of both bytes set.
std::optional<TextEncoding> twoByteSet(char set)
{
    switch (set) {
    case 'A': return TextEncoding::Gbk; // GB 2312, of which GBK is a superset
    case 'B': return TextEncoding::EucJp; // JIS X 0208
    case 'C': return TextEncoding::EucKr; // KS C 5601
    default: return std::nullopt;
    }
}

// A compound text: ASCII in the lower half and Latin-1 in the upper at its start, the sets
// changed by escape sequences, segments of UTF-8 between ESC % G and ESC % @. Unknown sets
// keep the ones before; the direction marks (CSI ... ]) are left out; a two-byte character
// cut at the end is left out.
QString decodeCompoundText(const QByteArray& bytes, bool truncated)
{
    struct Half {
        TextEncoding encoding = TextEncoding::Iso8859_1;
        bool twoBytes = false;
    };
    Half lower, upper;
    QString text;
    // Bytes of one encoding are gathered before decoding so that a two-byte character is decoded
    // whole; put flushes the run whenever the encoding changes, which keeps the text in order.
    QByteArray run; // bytes of runEncoding, decoded together
    TextEncoding runEncoding = TextEncoding::Iso8859_1;
    const auto flush = [&] {
        if (!run.isEmpty())
            text += DecodeTextAs(run, runEncoding);
        run.clear();
    };
    const auto put = [&](TextEncoding encoding, QByteArrayView part) {
        if (encoding != runEncoding) {
            flush();
            runEncoding = encoding;
        }
        run += part;
    };
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return uchar(bytes[i]); };
    for (qsizetype i = 0; i < n;) {
        const uchar b = at(i);
        // An escape is ESC, any intermediate bytes 0x20..0x2F, then one final byte. For example,
        // ESC $ ) B has the intermediates "$)" and the final 'B', and sets the upper half to EucJp
        // with two bytes.
        if (b == 0x1B) {
            qsizetype j = i + 1;
            while (j < n && at(j) >= 0x20 && at(j) <= 0x2F)
                ++j;
            // An escape with no final byte before the end stops decoding, and nothing after it is
            // read.
            if (j >= n)
                break;
            const QByteArray intermediates = bytes.mid(i + 1, j - i - 1);
            const char designation = bytes[j];
            i = j + 1;
            if (intermediates == "%" && designation == 'G') {
                // The UTF-8 segment is decoded on its own after a flush. Without a closing ESC % @
                // it runs to the end of the bytes, and only then can it be the part cut short, so
                // only then is truncation passed on.
                const qsizetype end = bytes.indexOf("\x1b%@", i);
                flush();
                text += DecodeWindowTitle(bytes.mid(i, end < 0 ? -1 : end - i), TitleType::Utf8, end < 0 && truncated);
                i = end < 0 ? n : end + 3;
            } else if (intermediates == "(" && (designation == 'B' || designation == 'J')) {
                // ESC ( B and ESC ( J both put the lower half back to one-byte ASCII.
                lower = Half();
            } else if (intermediates == "-") {
                if (const auto set = singleByteSet(designation))
                    upper = Half{*set, false};
            } else if (intermediates == "$(" || intermediates == "$)") {
                if (const auto set = twoByteSet(designation))
                    (intermediates[1] == '(' ? lower : upper) = Half{*set, true};
            }
            continue;
        }
        // 0x9B opens a control sequence: parameter bytes are skipped up to a final byte
        // 0x40..0x7E, which is skipped too. If no final byte comes, i passes n and the loop ends.
        if (b == 0x9B) {
            while (++i < n && !(at(i) >= 0x40 && at(i) <= 0x7E)) {
            }
            ++i;
            continue;
        }
        // The other C1 controls, 0x80..0x9F, are dropped.
        if (b >= 0x80 && b < 0xA0) {
            ++i;
            continue;
        }
        const Half& half = b >= 0x80 ? upper : lower;
        // Only 0x21..0x7E or 0xA1..0xFE can start a two-byte character; any other byte, such as a
        // space, goes out as one byte even in a two-byte half.
        const bool graphic = b >= 0x80 ? b > 0xA0 && b < 0xFF : b > 0x20 && b < 0x7F;
        if (!half.twoBytes || !graphic) {
            // ASCII and the lower half of every set here are one.
            if (b < 0x80)
                run += char(b);
            else
                put(half.encoding, QByteArrayView(bytes).sliced(i, 1));
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break; // a character cut in two
        // Setting the high bit of both bytes gives the EUC form the encoding decodes. For example,
        // 0x30 0x21 in a two-byte lower half becomes 0xB0 0xA1, and the same bytes met in the
        // upper half stay 0xB0 0xA1.
        const char pair[2] = {char(b | 0x80), char(at(i + 1) | 0x80)};
        put(half.encoding, QByteArrayView(pair, 2));
        i += 2;
    }
    flush();
    return text;
}

} // namespace

QString DecodeWindowTitle(const QByteArray& bytes, TitleType type, bool truncated)
{
    // Latin-1 maps each byte to the code point of the same value, so it needs no handling of a cut
    // character.
    if (type == TitleType::Latin1)
        return QString::fromLatin1(bytes);
    if (type == TitleType::CompoundText)
        return decodeCompoundText(bytes, truncated);
    qsizetype end = bytes.size();
    if (truncated) {
        // A character cut at the end of what was read is left out, not shown as a stand-in.
        qsizetype start = end;
        // Steps back over at most three trailing continuation bytes (10xxxxxx). For example, with
        // "... 0xE2 0x82" at the end, start stops on 0x82. The lead 0xE2 wants three bytes but
        // only two are there, so end moves to 0xE2 and both are dropped. A complete "0xC3 0xA9"
        // needs two and has two, so it is kept.
        while (start > 0 && start > end - 4 && (uchar(bytes[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const uchar lead = uchar(bytes[start - 1]);
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > end - (start - 1))
                end = start - 1;
        }
    }
    return QString::fromUtf8(bytes.constData(), end);
}

// Sends every request for the asked parts without waiting. COMPOUND_TEXT is interned with
// only_if_exists set, so it is never created; when it does not exist the reply is None, and no
// WM_NAME is taken as compound text.
WindowRead::WindowRead(xcb_ewmh_connection_t* ewmh, xcb_window_t window, unsigned parts)
    : m_ewmh(ewmh), m_window(window), m_parts(parts)
{
    xcb_connection_t* c = ewmh->connection;
    if (parts & TitlePart) {
        // Asked for as UTF8_STRING: a property of another type comes back with its own type and no
        // value, which Collect's type check turns away.
        m_netName = request(c, window, ewmh->_NET_WM_NAME, ewmh->UTF8_STRING, kTitleBytes / 4);
        // Any type is accepted, because WM_NAME's type decides how it is decoded.
        m_name = request(c, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleBytes / 4);
        m_compoundText = xcb_intern_atom(c, 1, 13, "COMPOUND_TEXT");
    }
    if (parts & StatePart)
        m_state = request(c, window, ewmh->_NET_WM_STATE, XCB_ATOM_ATOM, kAtomsRead);
    if (parts & TypePart)
        m_type = request(c, window, ewmh->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, kAtomsRead);
    if (parts & DesktopPart)
        m_desktop = request(c, window, ewmh->_NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
    if (parts & ProcessPart)
        m_pid = request(c, window, ewmh->_NET_WM_PID, XCB_ATOM_CARDINAL, 1);
}

// The cookies are plain values and are copied. Only the new object stays pending, so the
// moved-from one discards nothing and no reply is taken twice.
WindowRead::WindowRead(WindowRead&& other) noexcept
    : m_ewmh(other.m_ewmh)
    , m_window(other.m_window)
    , m_parts(other.m_parts)
    , m_netName(other.m_netName)
    , m_name(other.m_name)
    , m_state(other.m_state)
    , m_type(other.m_type)
    , m_desktop(other.m_desktop)
    , m_pid(other.m_pid)
    , m_compoundText(other.m_compoundText)
    , m_pending(std::exchange(other.m_pending, false))
{
}

WindowRead::~WindowRead()
{
    // Replies already collected, or handed on by a move, must not be discarded. Those never waited
    // for are discarded so that xcb does not keep them.
    if (!m_pending)
        return;
    xcb_connection_t* c = m_ewmh->connection;
    if (m_parts & TitlePart) {
        xcb_discard_reply(c, m_netName.sequence);
        xcb_discard_reply(c, m_name.sequence);
        xcb_discard_reply(c, m_compoundText.sequence);
    }
    if (m_parts & StatePart)
        xcb_discard_reply(c, m_state.sequence);
    if (m_parts & TypePart)
        xcb_discard_reply(c, m_type.sequence);
    if (m_parts & DesktopPart)
        xcb_discard_reply(c, m_desktop.sequence);
    if (m_parts & ProcessPart)
        xcb_discard_reply(c, m_pid.sequence);
}

// Runs once: a second call finds m_pending false and returns at once.
void WindowRead::Collect(WindowFacts* facts)
{
    if (!m_pending)
        return;
    m_pending = false;
    xcb_connection_t* c = m_ewmh->connection;
    TopLevelWindow& window = facts->window;
    window.id = WId(m_window);
    if (m_parts & TitlePart) {
        // Every requested reply is taken here, used or not, because m_pending is now false and the
        // destructor will discard none.
        const Reply netName(c, m_netName);
        const Reply name(c, m_name);
        xcb_intern_atom_reply_t* compound = xcb_intern_atom_reply(c, m_compoundText, nullptr);
        const xcb_atom_t compoundText = compound ? compound->atom : XCB_NONE;
        std::free(compound);
        if (netName.reply && netName.reply->type == m_ewmh->UTF8_STRING) {
            // bytes_after > 0 means the title ran past kTitleBytes, so a character cut at the end
            // is dropped.
            window.title = DecodeWindowTitle(netName.bytes(), TitleType::Utf8, netName.reply->bytes_after > 0);
        } else if (name.reply) {
            // WM_NAME of type UTF8_STRING is UTF-8. Of type COMPOUND_TEXT (only when that atom
            // exists) it is compound text. STRING or any other type is read as Latin-1.
            const TitleType type = name.reply->type == m_ewmh->UTF8_STRING                    ? TitleType::Utf8
                : compoundText != XCB_NONE && name.reply->type == compoundText ? TitleType::CompoundText
                                                                               : TitleType::Latin1;
            window.title = DecodeWindowTitle(name.bytes(), type, name.reply->bytes_after > 0);
        } else {
            window.title.clear();
        }
    }
    if (m_parts & StatePart) {
        const QVector<uint32_t> state = Reply(c, m_state).longs();
        // A missing or non-format-32 state gives an empty vector, so the window is neither
        // minimised nor left out.
        window.minimized = state.contains(m_ewmh->_NET_WM_STATE_HIDDEN);
        facts->skipTaskList = state.contains(m_ewmh->_NET_WM_STATE_SKIP_TASKBAR);
    }
    if (m_parts & TypePart) {
        const QVector<uint32_t> types = Reply(c, m_type).longs();
        facts->dockOrDesktop = types.contains(m_ewmh->_NET_WM_WINDOW_TYPE_DOCK)
            || types.contains(m_ewmh->_NET_WM_WINDOW_TYPE_DESKTOP);
    }
    if (m_parts & DesktopPart) {
        const QVector<uint32_t> desktop = Reply(c, m_desktop).longs();
        // A window with no _NET_WM_DESKTOP counts as being on every desktop.
        window.desktop = desktop.isEmpty() ? kAllDesktops : desktop.first();
    }
    if (m_parts & ProcessPart) {
        const QVector<uint32_t> pid = Reply(c, m_pid).longs();
        window.processId = pid.isEmpty() ? 0 : pid.first();
        // A missing pid gives 0, which never equals this process's id.
        window.ownProcess = window.processId == getpid();
    }
    // Fields of parts not asked for keep what facts already held, so taskListed comes from the
    // latest known state and type.
    window.taskListed = !facts->skipTaskList && !facts->dockOrDesktop;
}

// For example, a StatePart read that finds SKIP_TASKBAR sets skipTaskList, keeps the old
// dockOrDesktop and makes taskListed false.
void TakeWindowParts(const WindowFacts& from, unsigned parts, WindowFacts* to)
{
    if (parts & TitlePart)
        to->window.title = from.window.title;
    if (parts & StatePart) {
        to->window.minimized = from.window.minimized;
        to->skipTaskList = from.skipTaskList;
    }
    if (parts & TypePart)
        to->dockOrDesktop = from.dockOrDesktop;
    if (parts & DesktopPart)
        to->window.desktop = from.window.desktop;
    if (parts & ProcessPart) {
        to->window.processId = from.window.processId;
        to->window.ownProcess = from.window.ownProcess;
    }
    to->window.taskListed = !to->skipTaskList && !to->dockOrDesktop;
}

// Both properties reply in the same form. On failure `windows` is left as it was.
bool ReadClientList(xcb_ewmh_connection_t* ewmh, bool stacking, QVector<xcb_window_t>* windows)
{
    xcb_ewmh_get_windows_reply_t clients;
    const xcb_get_property_cookie_t cookie =
        stacking ? xcb_ewmh_get_client_list_stacking(ewmh, 0) : xcb_ewmh_get_client_list(ewmh, 0);
    const bool read = stacking ? xcb_ewmh_get_client_list_stacking_reply(ewmh, cookie, &clients, nullptr)
                               : xcb_ewmh_get_client_list_reply(ewmh, cookie, &clients, nullptr);
    if (!read)
        return false;
    *windows = QVector<xcb_window_t>(clients.windows, clients.windows + clients.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return true;
}

} // namespace os2::x11
