#pragma once
// The editor window's state and its primitives, without any window: the line store with the
// caret-line buffer, undo records, the block, the caret steps and the view arithmetic, the
// syntax tables and the colouring of a line. TEditor2 adds the window; headless tests and
// the editing commands work on this class directly.
//
// Fields carry the names and initial values of the window's data model. Line numbers and
// columns count from 1. Everything that repaints or talks to the user is a virtual hook that
// does nothing here.

#include "editor/core/EditorTypes.h"
#include "editor/core/LineIndex.h"
#include "editor/core/LineText.h"
#include "editor/core/SyntaxTables.h"
#include "platform/os/FileStamp.h"
#include "platform/os/RecoveryCopies.h"
#include "platform/os/TextCodec.h"
#include "editor/core/TextImport.h"
#include "editor/core/TextSearch.h"
#include "editor/core/TextSnapshot.h"
#include "editor/core/UndoRecords.h"

#include <QString>
#include <QStringView>

#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace editor {

// The caret line while it is edited: 255 characters, those behind Length always blanks, so
// that columns past the end of the line read as blanks.
struct TLineBuffer {
    char16_t Chars[MaxLineLength];
    int Length = 0;

    TLineBuffer() { std::fill(std::begin(Chars), std::end(Chars), u' '); }
    // The character in a column from 1 (a blank past the end, 0 outside 1..255).
    char16_t At(int column) const { return column >= 1 && column <= MaxLineLength ? Chars[column - 1] : 0; }
    LineView View() const { return LineView(Chars, Length); }
    QString Text() const { return QString(reinterpret_cast<const QChar*>(Chars), Length); }
    // Cuts or extends (with blanks) the line to `length` characters, 0..255.
    void SetLength(int length);
    int TrimmedLength() const;
};

class TEditorModel : public TSyntaxTables {
public:
    TEditorModel();
    virtual ~TEditorModel();
    TEditorModel(const TEditorModel&) = delete;
    TEditorModel& operator=(const TEditorModel&) = delete;

    // ---- Fields -----------------------------------------------------------------------
    // The syntax tables SyntaxGroups, SyntaxPairs and SyntaxSymbols come from TSyntaxTables.
    int SyntaxState = 0;
    QString SyntaxFileName;
    QString SavedCaption;
    int KeystrokeMap = 2;         // write through SetKeystrokeMap
    bool InsertMode = true;       // write through SetInsertMode
    bool ReadOnly = false;        // write through SetReadOnly
    bool Modified = false;        // write through SetModified
    bool Untitled = true;
    uint32_t EditOptions = DefaultEditOptions;
    int TabSize = 8;              // write through SetTabSize
    int UpdateLock = 0;
    int VisibleColumns = 0;
    int VisibleRows = 0;
    TTextPos CaretPos;
    TScreenPos CaretScreenPos;
    LineNode* CaretLine = nullptr;
    LineNode* TopLine = nullptr;
    bool LineBufferLoaded = true; // the caret line lives in LineBuffer
    TLineBuffer LineBuffer;
    TNodePos BlockBegin;
    TNodePos BlockEnd;
    bool BlockVisible = true;
    int UndoLimit = 128;          // negative: no limit
    int CaretStep = 1;
    int PendingPrefix = 0;
    std::array<int, 10> BookmarkColumns {};
    int MouseState = 0;
    std::deque<TTextPos> PositionStack; // newest first
    QString IncrementalText;
    TNodePos FoundBegin;
    TNodePos FoundEnd;
    QString FileMask = QStringLiteral("*.*");
    int32_t FontColour = 0x000000;       // the window's text colour (index 0)
    int32_t BackgroundColour = 0xFFFFFF; // the window's background colour (index 1)
    int32_t BlockTextColour = 0xFFFFFF;
    int32_t BlockBackColour = 0x000000;
    int32_t FoundTextColour = 0xFFFFFF;
    int32_t FoundBackColour = 0x000000;
    int32_t MarginLineColour = 0xCCCCCC;
    int LeftColumn = 1;
    QString FileName;
    // Recorded keys, two entries each: a key code, or a typed character as its negative
    // code; then the repeat count.
    std::optional<std::vector<int32_t>> MacroKeys;
    bool MacroRecording = false;
    bool MacroPlaying = false;
    int CaretStyle = 1;           // write through SetCaretStyle
    int BlockMode = bmStream;     // write through SetBlockMode
    bool WordWrap = false;
    int WrapColumn = 0;
    QString FindText;
    QString ReplaceText;
    int SearchDirection = 0;
    int SearchOrigin = 0;
    int SearchScope = 0;
    int SearchOptions = 0;
    bool ReplaceConfirm = false;
    bool ReplaceAll = false;
    int SearchMode = 0;
    TUndoList UndoList;
    TUndoList RedoList;
    QString DragFileName;
    // The encoding the text is saved in, and the one its file holds (it was read in, or last
    // written in); they differ only while a save in another encoding is under way. The bytes
    // of the file read count for the text only while WritesEncodingRead().
    os2::TextEncoding Encoding = os2::TextEncoding::Utf8;
    os2::TextEncoding ReadEncoding = os2::TextEncoding::Utf8;
    bool WritesEncodingRead() const { return Encoding == ReadEncoding; }
    // Whether the file began with its encoding's byte-order mark: a UTF-16 file read without
    // one is written back without. A text without a file, and one saved in an encoding chosen
    // anew, has its encoding's mark.
    bool ReadMarked = true;
    // The line end it is saved with: a file's own, LF for a new text.
    TLineEnd LineEnd = TLineEnd::Lf;
    // The file as the text was read from it or last written to it (not known: nothing to
    // compare with); a save under that name first makes sure that it is still there as it was.
    os2::FileStamp DiskStamp;
    // The print of the file's bytes in that state (unknown when nothing was read or written):
    // a file whose change time alone moved since (a chmod, a new link) is compared by it.
    os2::ContentPrint DiskPrint;
    // What opening the file changed of its text (LoadChange bits), until the text is saved.
    uint32_t LoadChanges = 0;

    // ---- Properties -------------------------------------------------------------------
    // Stores the value, shows the block and redraws the window.
    void SetKeystrokeMap(int value);
    // Values 1 to 254 only.
    void SetTabSize(int value);
    // Word wrap on typing: a change redraws the whole window.
    void SetWordWrap(bool value);
    // The column typing wraps behind: WrapColumn, or without one the window's width in
    // columns, counted from column 1 whatever the horizontal scroll.
    int WrapWidth() const { return WrapColumn != 0 ? WrapColumn : VisibleColumns; }

    // ---- Notifications and queries for descendants (empty here) ------------------------
    virtual void BeforeEdit() {}
    virtual void StateChanged() {}
    virtual void ShowStatus(const QString& /*text*/) {}
    virtual void ShowError(const QString& /*text*/) {}
    virtual bool LineNeedsFullRedraw(LineNode* /*node*/) { return false; }
    virtual void LinesChanged(LineNode* /*first*/, LineNode* /*last*/) {}
    // A warning sound (the window sounds it; tests count it).
    virtual void Beep(int /*frequency*/, int /*milliseconds*/) {}
    virtual bool GetReadOnly() const { return ReadOnly; }
    virtual void SetReadOnly(bool value) { ReadOnly = value; }
    virtual void SetModified(bool value) { Modified = value; }

    // ---- Redrawing (the window paints; here they only keep the caret's state) ----------
    virtual void PaintRow(int /*row*/) {}
    // Rows FromRow..ToRow; below 1 counts as 1, ToRow below 1 or above VisibleRows as
    // VisibleRows: (0, 0) is the whole window.
    virtual void RedrawRows(int /*fromRow*/, int /*toRow*/) { UpdateCaret(); }
    virtual void RedrawCaretRow() { UpdateCaret(); }
    virtual void UpdateCaret() { StateChanged(); }
    virtual void UpdateScrollBars() { UpdateScrollPositions(); }
    virtual void UpdateScrollPositions() {}
    // Painting stops until the matching EndUpdate, which redraws the whole window once.
    void BeginUpdate();
    void EndUpdate();

    // ---- Lines ------------------------------------------------------------------------
    int LineCount() const { return m_lines.Count(); }
    LineNode* FirstLine() const { return m_lines.First(); }
    LineNode* LastLine() const { return m_lines.Last(); }
    LineNode* NextLine(const LineNode* node) const { return m_lines.Next(node); }
    LineNode* PrevLine(const LineNode* node) const { return m_lines.Prev(node); }
    // The node of a line number; nil outside 1..LineCount.
    LineNode* LineNodeOf(int index) const { return m_lines.At(index); }
    // The number of a node; 0 when it is not part of the text.
    int NumberOf(const LineNode* node) const { return m_lines.NumberOf(node); }
    // `count` lines forward (negative: back), stopping at the ends of the text.
    LineNode* Advance(LineNode* node, int count) const;
    // Counting From as 1 forwards, the count at which To is reached; backwards from -1 the
    // negative count; 0 when either is not part of the text.
    int Distance(const LineNode* from, const LineNode* to) const;
    // The text of a line (the line buffer for the caret line while it is loaded); empty for
    // nil. Valid until the line changes.
    LineView TextOf(const LineNode* node) const;
    QString LineTextOf(const LineNode* node) const { return TextOf(node).ToString(); }
    int LineLength(const LineNode* node) const { return TextOf(node).Size(); }
    // Replaces a line's whole text (the line buffer when it holds that line), at most 255
    // characters, trailing blanks removed when `trim`; sets Modified.
    void SetLineText(LineNode* node, QStringView text, bool trim = true);
    // A new line behind After (nil: in front of the first line); sets Modified.
    LineNode* InsertLineAfter(LineNode* after, QStringView text = {});
    // Frees a line and returns the one before it; refused (nil) for nil or the last line left.
    LineNode* DeleteLine(LineNode* node);
    // Takes lines From..To out of the text (From not behind To) and hands them over; the
    // text may be left empty until lines are attached again. Flushes the line buffer.
    LineChain DetachLines(LineNode* from, LineNode* to);
    // Puts a chain back behind After (nil: at the start).
    void AttachLines(LineNode* after, LineChain&& chain);
    // Clears the bookmarks of the lines From..To when the distance is positive; returns it.
    int ClearFlags(const LineNode* from, const LineNode* to);

    // Bookmarks 0..9 (a side table; each held by at most one line, a line holds at most one).
    LineNode* LineWithBookmark(int number) const;
    int BookmarkOfLine(const LineNode* node) const; // -1 = none
    void SetLineBookmark(LineNode* node, int number);
    void RemoveBookmark(int number);
    void RemoveAllBookmarks();

    // ---- Caret-line buffer --------------------------------------------------------------
    void LoadLineBuffer();
    void StoreLineBuffer();
    void Flush();
    // Copies S over the caret line from Column (blanks fill a gap behind the end); S is cut
    // to what fits before column 256 and the result is then False.
    bool OverwriteText(int column, QStringView s);
    // A typed character over the caret line at Column: one of two halves (an emoji's) over a
    // character of two takes both its halves' place, and a second half typed right after its
    // first goes in beside it; as OverwriteText.
    bool OverwriteTyped(int column, char16_t c);
    // A caret between the two halves of a character goes to its first half, so that no
    // edit splits it.
    void KeepCaretOffPairMiddle();
    // Inserts S at Column (a column past the end pads with blanks first). When the line
    // would exceed 255 characters nothing changes and the result is False.
    bool InsertText(int column, QStringView s);
    // Deletes Count characters from Column; nothing past the end of the line.
    bool DeleteText(int column, int count);
    // Count characters from Column, read as if the line were padded with blanks to 255;
    // a negative Count means to the end of the line.
    QString TextPart(const LineNode* node, int column, int count) const;

    // ---- Public line operations ----------------------------------------------------------
    QString GetLineText(int index) const;
    int ReplaceLine(int index, QStringView text);
    int InsertLine(int index, QStringView text);
    // The smart tab column for Column below Node (the callers pass the line above the caret).
    int SmartTabColumn(const LineNode* node, int column);
    // Breaks every line longer than 80 characters as LongLinePieces says, in one pass over
    // the text, as one undo step that keeps only where the lines were cut. The caret goes to
    // line 1, column 1. True when a line was broken.
    bool BreakLongLines();

    // ---- Undo records ----------------------------------------------------------------------
    void SaveCaret(TUndoList& list);
    // A caret record unless the newest record already is one (action 2).
    void SaveCaretOnce();
    int SaveLines(LineNode* from, LineNode* to);
    // Detaches From..To into the new record's chain (see DetachLines); with no lines between
    // them (nil ends) the record holds no chain and LineBefore is the number of To.
    int SaveRemovedLines(TUndoList& list, LineNode* from, LineNode* to);
    void SetLineAfter(TUndoList& list, int number);
    void SetAction(int code);
    int LastAction() const;
    void AddRecord(TUndoList& list, std::unique_ptr<TUndoRecord> record);
    // The lists' free handler: forgets every reference to the record's lines.
    void FreeUndoRecord(TUndoRecord& record);

    // ---- Block -------------------------------------------------------------------------------
    bool MarkBlockLines();
    bool UnmarkBlockLines();
    // The in-block flag of a line: it lies from the begin line through the end line of a
    // marked block.
    bool LineInBlock(const LineNode* node) const;
    bool BlockMarked() const { return m_blockMarked; }
    void ClampBlockColumns();
    bool OrderBlockColumns();
    bool OrderBlockEnds();
    // A stream block's end between the two halves of a character moves so that the block
    // holds the character whole (the text may have changed under it since it was marked).
    void KeepBlockOffPairMiddle();
    bool BlockValid() const;
    bool ClearBlock();
    virtual void SetBlockMode(int mode);
    void SetBlockBegin(LineNode* node, int column);
    void SetBlockEnd(LineNode* node, int column);
    uint8_t PositionFlags(const LineNode* node, int column) const;
    void CaretAnchorPos(TNodePos& pos);
    bool AnchorBlock();
    bool ColumnBlockRows(int& firstRow, int& lastRow) const;

    // ---- Caret and view ------------------------------------------------------------------------
    // First visible column and line.
    int FirstVisibleColumn() const { return CaretPos.Column - CaretScreenPos.Column + 1; }
    int FirstVisibleLine() const { return CaretPos.Line - CaretScreenPos.Row + 1; }
    virtual void SetInsertMode(bool value);
    virtual void SetCaretStyle(int style);
    // New window size in cells: keeps the caret inside, then updates caret and scroll bars.
    void SetVisibleSize(int rows, int columns);
    bool UpdateLeftColumn();
    // The caret steps; each answers whether the view moved.
    bool StepLeft();
    bool StepRight();
    bool StepDown();
    bool StepUp();
    bool StepPageDown();
    bool StepPageUp();
    bool StepScrollTowardsStart();
    bool StepScrollTowardsEnd();
    bool StepHome();
    bool StepEnd();
    bool StepWordRight();
    bool StepWordLeft();
    bool StepToPos(const TTextPos& pos);
    // Caret to Pos (clamped), as one caret movement: a caret record, the block removed
    // unless it is persistent, the window redrawn when the view moved.
    void GotoPos(TTextPos pos);

    // ---- Bulk insert and block deletion -----------------------------------------------------
    // Splits Text into lines and inserts it at the caret; EndPos receives the position just
    // behind it. With Select (not in column mode) the inserted text becomes the block. A line
    // that would pass 255 characters continues on a new line. The caret does not move.
    void InsertBuffer(QStringView text, bool select, TNodePos& endPos);
    // The same for a file (OS/2 path), read as UTF-8 when valid, otherwise IBM866. False
    // when it cannot be opened or read (nothing changes then). `file` receives what the
    // file was read as (its encoding, line end and what the split changed).
    bool InsertTextFile(const QString& os2Path, bool select, TNodePos& endPos, ImportedText* file = nullptr);
    // Inserts a file read with ImportTextFile (for a first line with MaxLineLength -
    // (CaretPos.Column - 1) characters left); for callers that change the text between
    // reading and inserting. Nothing happens for an empty file.
    void InsertImported(ImportedText& imported, bool select, TNodePos& endPos);
    // Deletes the marked block's text as one undoable change; False when the block is not
    // valid. Joining two long lines never loses text: the rest continues on the next line.
    bool DeleteBlockText();

    // ---- Syntax colouring -----------------------------------------------------------------
    // Reads the keyword file Name below the program folder; an empty Name clears the tables.
    void LoadSyntaxFile(const QString& name);
    // The same for a full OS/2 path; SyntaxFileName becomes Name when the file exists.
    void ReadSyntaxFile(const QString& os2Path, const QString& name);
    // After changing the syntax tables directly.
    void SyntaxTablesChanged();
    // Fills Cells[1..256] for the visible columns of a line (nil: below the last line).
    virtual void ColourLine(TCell* cells, LineNode* node);
    virtual int32_t ColourOf(int index) const;
    // Indexes 0 to 6; others are ignored.
    virtual void SetColour(int index, int32_t colour);

    // ---- Text buffers and the clipboard ----------------------------------------------------
    // The marked block as one text with CR LF between its lines (column blocks: every line
    // exactly as wide as the block, blank-padded). Size counts a final zero as the system's
    // buffers did: the text's length + 1. False with Size -1 when an end is missing, with
    // Size end column - begin column for an empty one-line block, and when the walk from the
    // begin line never reaches the end line.
    bool BlockBuffer(QString& buffer, int& size);
    // The whole text, CR LF between lines; the block is left alone. False (Size 0) for a
    // text of one empty line.
    bool DocumentBuffer(QString& buffer, int& size) const;
    // The whole text as the bytes of a file in an encoding, with a line end between lines
    // (no preamble). Characters the encoding lacks clear *lossless.
    QByteArray DocumentBytes(os2::TextEncoding encoding, bool* lossless = nullptr,
                             TLineEnd lineEnd = TLineEnd::CrLf) const;
    // The whole text as a save writes it in an encoding: as DocumentBytes with LineEnd, but
    // where the text was read from a file in that very encoding, every line the user did not
    // change (or changed back) goes as it was read, with its own line end, and a line shown
    // in pieces goes whole while none of them changed.
    QByteArray FileBytes(os2::TextEncoding encoding, bool* lossless = nullptr) const;
    // Whether a save in `encoding` may write lines as they were read: the text was read from
    // its file in that encoding. Another encoding converts every line as the window holds it.
    bool KeepsLinesAsRead(os2::TextEncoding encoding) const;
    // The whole text as it stands, to be read on another thread while editing goes on: what
    // DocumentBytes gives in UTF-8 with LF. Taken in one walk over the lines, without copying
    // the text read from a file (TextSnapshot.h).
    std::shared_ptr<const TTextSnapshot> TextSnapshot() const;
    // What a recovery copy keeps beside that snapshot so that the text comes back as its file's
    // lines (RestoreLinesAsRead): the lines a save would not write as their text encoded in
    // Encoding with LineEnd, with their bytes and line ends; "" when there are none, or too many
    // to take at once (250,000 lines). Taken at the same moment as the snapshot; it costs a walk
    // over the lines and work for each line noted as read only.
    QByteArray LinesAsReadNotes() const;
    // Into an empty window: the text of a recovery copy (UTF-8, "\n" between lines) with its
    // notes, as the file `name` it was read from in `encoding` with `lineEnd`. Every line keeps
    // the bytes a save would have written of it then, so that a save of the text restored
    // writes what a save would have written. False, and the window stays empty, when the notes
    // do not fit the text or the encoding cannot hold it.
    bool RestoreLinesAsRead(const QString& name, const QByteArray& text, const QByteArray& notes,
                            os2::TextEncoding encoding, TLineEnd lineEnd);
    // What a recovery copy of the text says of it but its text (taken as TextSnapshot): its
    // name, encoding, line end, its file's state, and its lines' notes (LinesAsReadNotes).
    void DescribeForRecovery(os2::RecoveryCopy* copy) const;
    // Into an empty window: a document its recovery copy kept, as a changed text of its file
    // (or of none), named, encoded and ending its lines as before. A save asks first when the
    // file has changed since the copy's run read or wrote it (os2::StampTheCopyKnew).
    void RestoreCopy(const os2::RecoveryCopy& copy);
    // Work for another thread that readies the memory of the next snapshot (run it anywhere,
    // also after the model has gone): the first snapshot of a large text then touches no fresh
    // memory on the window's thread.
    std::function<void()> SnapshotPreparation() const;
    // The clipboard, in Unicode text. A window without one reports "Could not access
    // clipboard." and answers False.
    virtual bool CopyTextToClipboard(const QString& text);
    // Buffer receives the clipboard's text up to its first zero character; Size is its
    // length + 1. False when there is no text (nothing is reported then).
    virtual bool PasteTextFromClipboard(QString& buffer, int& size);

    // ---- Files ------------------------------------------------------------------------------
    // Names are OS/2 paths of any length. Loading names the window after the file and
    // forgets the undo history; a missing file leaves an empty titled window, a file that
    // exists but cannot be read is reported and leaves the window untitled, so that saving
    // never overwrites it unasked.
    // What the window shows otherwise than the file (tabs, long lines, control characters,
    // mixed line ends, blanks at the end) is noted in LoadChanges; read into an empty window
    // the text still counts as the file (a save writes such lines as they were read: FileBytes),
    // read into a text that was there it counts as modified. Lines broken as they are read
    // (LoadBreakingLongLines) are a change.
    virtual bool LoadFromFile(const QString& name);
    // The same, breaking the lines longer than 80 characters as they are read (BreakLongLines).
    bool LoadBreakingLongLines(const QString& name);
    // Writes the text atomically (a temporary file beside the target replaces it; links are
    // followed, permissions kept); on failure the old file is untouched and "Error writing:
    // " and the name are shown. The lines end as LineEnd says, in the file's Encoding.
    // Nothing is written unasked over a file that is no longer the one the text was read from
    // or written to (AskFileChanged), nor in another encoding than the file's (AskEncodingLoss).
    // That holds up to the moment the new text takes the file's place: a file written by
    // someone else while a question is up, or as the text is written, is asked about again.
    virtual bool SaveToFile(const QString& name);
    // Under FileName, or under a name asked for first while Untitled. True when written, or when
    // the file already holds the text: not modified since it was read or written, and the file
    // as it was then (nothing is written).
    virtual bool Save();
    // The file already holds the text: not changed since it was read or written, in the
    // encoding it was, and the file still as it was then (a save writes nothing).
    bool FileHoldsText();
    virtual bool SaveAs(const QString& name);
    // Asks for a name ("Save file as"), then before overwriting a file of that name, and saves
    // there. True only when written.
    bool SaveUnderAnotherName();
    // Whether the file on disk is no longer the one the text was read from or last written to
    // (false when that is not known); `now` receives its state.
    // A file whose change time alone moved is compared by its contents (DiskPrint): when it
    // holds what it held, its state now is taken as the one known.
    bool FileChangedOnDisk(os2::FileStamp* now = nullptr);
    // anYes when the file `name` is still in state `expected` (or that is not known); else
    // the answer to AskFileChanged, where anYes takes the file's state now as the one to
    // replace.
    int AskIfChangedSince(const QString& name, os2::FileStamp* expected);
    // The window's one loop for the rule above, for the text and for a block: before each try
    // a file changed since `expected` (compared by `print` where only its change time moved)
    // is asked about (AskFileChanged, its answer in *answer; anything but Yes gives
    // ERROR_INTERRUPT); `write(state)` writes over the file in that state, refused with
    // ERROR_SHARING_VIOLATION where it is no longer in it.
    os2::APIRET WriteAskingAboutChanges(const QString& name, const os2::FileStamp& expected,
                                        const os2::ContentPrint& print, int* answer,
                                        const std::function<os2::APIRET(const os2::FileStamp&)>& write);
    // Reads the file again in place of the text, as one load: the caret stays on its line
    // where it can. False, and nothing changes, in a read-only window and when the file
    // cannot be read.
    // In an encoding chosen, when one is given, else in the one it is found to be in.
    bool ReloadFromFile(std::optional<os2::TextEncoding> encoding = std::nullopt);
    // Reads the file again in an encoding the user chose: a text that holds changes asks
    // first (AskReopenChanged). False when nothing was read (an untitled text, the answer,
    // a file that cannot be read).
    bool ReopenWithEncoding(os2::TextEncoding encoding);
    // For a window the user comes back to: when the text holds no change and its file was
    // written since (not deleted), offers once per state of the file to read it again.
    // True when the text was read again.
    bool OfferReload();
    // anYes without asking when nothing of that name exists.
    virtual int ConfirmOverwrite(const QString& name);
    virtual void SetFileName(const QString& name);
    // The backup's name: the extension replaced by ".BAK", or ".BAK" added with option 0x02.
    QString BackupName(const QString& name) const;
    // The save dialog's default extension from FileMask ("" for "*.*" or a mask without ".").
    QString DefaultSaveExtension() const;
    // Whether the window may close: a changed text asks to be saved first.
    virtual bool CloseQuery();

    struct TSaveDialog {
        QString Caption;
        QString FileName;   // OS/2 path
        QString DefaultExt; // without the "."
        QString OkButton;   // the OK button's text, "~" before the mnemonic; empty: the platform's
    };
    virtual void FileNameChanged(const QString& /*oldName*/, const QString& /*newName*/) {}
    virtual void PrepareSaveDialog(TSaveDialog& /*dialog*/) {}
    // Runs the save-file dialog; False when it was cancelled (a window without dialogs).
    virtual bool ExecuteSaveDialog(TSaveDialog& /*dialog*/) { return false; }
    // Runs the open-file dialog; False when it was cancelled (a window without dialogs).
    virtual bool ExecuteOpenDialog(TSaveDialog& /*dialog*/) { return false; }
    // A question box of a kind with a set of buttons (bit n: answer n); anCancel when it was
    // closed otherwise, and in a window that cannot ask.
    virtual int AskUser(const QString& /*text*/, int /*kind*/, uint32_t /*buttons*/) { return anCancel; }
    // Before a save over a file that is not the one the text was read from or last written to
    // (another program or window wrote it, or it was deleted): anYes writes over it, anNo
    // saves the text under another name, anCancel writes nothing.
    virtual int AskFileChanged(const QString& /*name*/, bool /*deleted*/) { return anCancel; }
    // Before a save of a text that holds characters its file's encoding lacks (the first is
    // `character`, at a line and column): anYes saves the file in UTF-8, anCancel writes
    // nothing and takes the caret there.
    virtual int AskEncodingLoss(const QString& /*name*/, os2::TextEncoding /*encoding*/, int /*line*/,
                                int /*column*/, char32_t /*character*/)
    {
        return anCancel;
    }
    // Before a save whose backup copy `backup` (eoBackup) could not be made, for the result
    // code `rc`: anYes saves without it, anything else writes nothing.
    virtual int AskBackupFailed(const QString& /*name*/, const QString& /*backup*/, os2::APIRET /*rc*/)
    {
        return anCancel;
    }
    // Before a text that holds changes is read again from its file in another encoding:
    // anYes drops the changes and reads it.
    virtual int AskReopenChanged(const QString& /*name*/, os2::TextEncoding /*encoding*/) { return anCancel; }
    // Whether to read again the file of a text that holds no change: anYes reads it.
    virtual int AskReload(const QString& /*name*/) { return anNo; }
    // Runs when a save has taken its last look at the file and the new text is about to take
    // its place (a test writes the file there, as another program could).
    virtual void LastMomentOfSave() {}
    // The hourglass pointer during loading and saving.
    virtual void SetWaitPointer(bool /*wait*/) {}

    // ---- Caret movement, selection and bookmark commands ----------------------------------------
    // Each caret movement leaves one caret undo record per run of movements; without the
    // persistent-block option it removes the block.
    void CursorLeft();
    void CursorRight();
    void CursorUp();
    void CursorDown();
    void CursorPageUp();
    void CursorPageDown();
    void ScrollUp();
    void ScrollDown();
    void CursorWordLeft();
    void CursorWordRight();
    void CursorHome();
    void CursorEnd();
    void CursorTextBegin();
    void CursorTextEnd();
    void CursorWindowTop();
    void CursorWindowBottom();
    // True and the position of that block end when it is set; else False and the caret's.
    bool GetBlockBeginPos(TTextPos& pos) const;
    bool GetBlockEndPos(TTextPos& pos) const;
    void SetBlockBeginAt(TTextPos pos);
    void SetBlockEndAt(TTextPos pos);
    void MarkWordAt(const TTextPos& pos);
    void MarkLineAt(const TTextPos& pos);
    void SelectAll();
    void Deselect();
    void HideBlock();
    void ShowBlock();
    void ToggleInsertMode();
    // The movement of the cursor command of the same name, dragging one block end along.
    void SelectLeft();
    void SelectRight();
    void SelectUp();
    void SelectDown();
    void SelectPageUp();
    void SelectPageDown();
    void SelectHome();
    void SelectEnd();
    void SelectWordLeft();
    void SelectWordRight();
    void SelectWindowTop();
    void SelectWindowBottom();
    void SelectTextBegin();
    void SelectTextEnd();
    // Bookmarks 0 to 9; a line holds at most one.
    bool SetBookmark(int n, const TTextPos& pos);
    bool GotoBookmark(int n);
    bool ClearBookmark(int n);
    bool ClearAllBookmarks();

    // ---- Search and replace ------------------------------------------------------------------
    // The search itself, in the whole text or the marked block (InBlock), from the caret
    // (Origin 1) or from the edge of that range, forwards or backwards; Options are
    // TSearchOption bits. Pos receives the match's first character. It never wraps around;
    // it only flushes the caret line.
    bool LocateText(const QString& text, int backward, int origin, int inBlock, int options, TTextPos& pos);
    // One find: the caret goes behind the match (to its start backwards and during
    // incremental search) and the match is shown; "Строка не найдена " and the text when
    // there is none, except during incremental search.
    bool DoFind(const QString& text, int backward, int origin, int inBlock, int options);
    // One replace command: the next match, or with All every match, each after AskReplace when
    // Confirm is set. True when anything was found; a read-only window refuses.
    bool DoReplace(const QString& text, const QString& newText, int backward, int origin, int inBlock, int options,
                   bool confirm, bool all);
    // The question before a replacement: anYes, anNo or anCancel (a window that cannot ask).
    virtual int AskReplace() { return anCancel; }
    // Between the passes of a replace-all the window handles what waits for it; False stops
    // the replace (the window is being closed).
    virtual bool ProcessPendingMessages() { return true; }

    // ---- Line and word editing, macros -------------------------------------------------------
    // Every editing command refuses in a read-only window, runs BeforeEdit, records its undo
    // step, changes the text, empties RedoList and redraws no more than it changed.
    //
    // Inserts text at the caret as one undoable change; lines end at CR, LF and their pairs,
    // tabs become blanks. With the persistent-block option the text becomes the block and the
    // caret stays, otherwise the caret goes behind the text. Neither checks ReadOnly nor
    // calls BeforeEdit: the commands that call it do.
    void InsertTextAtCaret(QStringView text);
    virtual void UpperCaseWord();
    virtual void LowerCaseWord();
    virtual void ToggleCaseChar();
    virtual void SplitLine();
    virtual void DeleteCaretLine();
    virtual void DeleteToLineEnd();
    virtual void DeleteWordRight();
    virtual void DeleteWordLeft();
    virtual void TabRight();
    // Only moves the caret: also in a read-only window.
    virtual void BackTab();
    virtual void DeleteChar();
    virtual void Backspace();
    virtual void NewLine();
    virtual void ToggleMacroRecording();

    // ---- Block and clipboard commands -----------------------------------------------------------
    virtual void IndentBlock();
    virtual void UnindentBlock();
    virtual void CopyBlock();
    virtual void MoveBlock();
    virtual void DeleteBlock();
    virtual void UpperCaseBlock();
    virtual void LowerCaseBlock();
    virtual void CutToClipboard();
    virtual void CopyToClipboard();
    // Whether the clipboard held text (an empty clipboard inserts nothing).
    virtual bool PasteFromClipboard();
    // Asks for a file and inserts it at the caret.
    virtual void ReadBlock();
    // Asks for a file name and writes the marked block into that file, atomically.
    virtual void WriteBlock();
    // Inserts a file (OS/2 path) at the caret as one undoable change; False when the window
    // is read-only or the file cannot be read.
    virtual bool InsertFile(const QString& name);

    // ---- Undo and redo --------------------------------------------------------------------------
    // Takes back the newest record, with grouping (option 0x10) the whole run of its action.
    virtual void Undo();
    // Takes back exactly one undone record.
    virtual void Redo();

    // ---- Mouse selection and scroll bars, in window cells ----------------------------------------
    // The left button went down on a cell of the focused window: caret there, block anchored.
    void MouseDownAt(TScreenPos cell);
    // The pointer moved to a cell, maybe outside the window, with the button held.
    void MouseDragTo(TScreenPos cell);
    void MouseReleased();
    void MouseDoubleClicked();
    // A scroll-bar event: code 0 line up, 1 line down, 2 page up, 3 page down, 4 to 8 and 10
    // horizontal with Pos the new first visible column, 9 and 11 the vertical thumb with Pos
    // the new first visible line. Pos receives the first visible column or line shown.
    void ScrollView(bool horizontal, int code, int& pos);

protected:
    // Called after the syntax tables were read (the window repaints).
    virtual void SyntaxChanged() {}
    // Whole-window redraw after a colour change.
    virtual void ColoursChanged() {}

private:
    // Removes `count` characters of the caret line before the caret, from column `from`,
    // and moves the caret, block ends and view after them (Backspace, delete word left).
    void RemoveBeforeCaret(int from, int count);
    enum class TRowRange { Widened, OldToNew, PageIfMoved, Always };
    template <typename Move>
    void CaretCommand(bool guard, Move move, bool removedBlockRedraws, bool alwaysRedraw);
    template <typename Move>
    void SelectCommand(bool towardsStart, Move move, TRowRange range);
    bool StepLeftOrWrap(bool wrap);
    bool StepRightOrWrap(bool wrap);
    bool StepSmartHome();
    bool CaretBeyondLineEnd();
    // Copies the file to its backup name; false when it could not and the user chose not to
    // save without it.
    bool MakeBackup(const QString& name, const QString& hostName);

    // With `read`, the file as it was read already.
    bool LoadText(const QString& name, bool breakLongLines, ImportedText* read = nullptr);
    // Characters of plain ASCII (a blank, a line end) in an encoding: in UTF-16 two bytes each.
    static QByteArray EncodedAscii(const char* ascii, os2::TextEncoding encoding);
    // The first character the encoding lacks; false when it holds them all.
    bool FindUnencodable(os2::TextEncoding encoding, TTextPos& pos, char32_t& character) const;
    void InsertPieces(std::vector<LineText>& pieces, bool select, TNodePos& endPos, TextArena* arena);
    // Breaks (or, with `join`, joins again) the lines a record of breaks names, in one pass.
    void ApplyLineBreaks(const TLineBreaks& breaks, bool join);
    // Puts single lines' texts back (an undo record of them), keeping the present ones in
    // `texts` in their place.
    void SwapLineTexts(std::vector<TSavedText>& texts);
    void ForgetNodes(const std::vector<LineNode*>& nodes);
    std::unique_ptr<TUndoRecord> NewRecord(uint8_t kind);
    int VisibleRowsAtLeast1() const { return VisibleRows < 1 ? 1 : VisibleRows; }
    int VisibleColumnsAtLeast1() const { return VisibleColumns < 1 ? 1 : VisibleColumns; }
    void ScrollRowDown(bool& scrolled);
    void ScrollRowUp(bool& scrolled);

    // Editing helpers.
    bool StartEdit();
    void ShiftBlockEnds(const LineNode* line, int column, int delta);
    void MoveBlockEnds(const LineNode* from, LineNode* to, int shift);
    bool JoinNextLine(bool dropLeadingBlanks);
    int UnindentCount() const;
    void ChangeWordCase(bool upper);
    void ChangeBlockCase(bool upper);
    template <typename Insert>
    void InsertAtCaretWith(Insert insert);
    void RestoreNewest(TUndoList& from, TUndoList& to);
    void KeepCaretInText();

    // What the lines were in the file read, where their text shows them otherwise; null
    // when the text was not read into an empty window, or was saved in another encoding since.
    std::unique_ptr<TLinesAsRead> m_asRead;
    // The file holds the text: read into an empty window or written, and no change since.
    bool m_fileHoldsText = false;
    // Notes the lines of a file just read into an empty window (`pieces` of them).
    void AttachLinesAsRead(std::unique_ptr<TLinesAsRead> asRead, size_t pieces);
    const TLineAsRead* AsReadOf(const LineNode* node) const;
    // Whether a line noted holds the text it was read with.
    bool UnchangedSinceRead(const LineNode* node) const;
    // The fingerprint of a noted line's text as read; none when it was not taken.
    std::optional<uint64_t> PrintAsRead(const LineNode* node) const;
    // Gives a line another text: when it still has the one it was read with, the fingerprint
    // of that is taken first. Every text a line is given goes here or through ExchangeNodeText.
    void SetNodeText(LineNode* node, LineText text);
    // As SetNodeText, giving back the text the line had.
    LineText ExchangeNodeText(LineNode* node, LineText text);
    // Takes the fingerprint of a noted line's text as read while the line still holds it.
    void NotePrintBeforeChange(const LineNode* node);
    // The last piece of a line shown in pieces, from its first, when they all follow one
    // another unchanged; nullptr otherwise.
    const LineNode* WholeLineAsRead(const LineNode* first, const TLineAsRead& read) const;
    // One line as a save writes it, from `node`: its bytes without line end, added to `bytes`;
    // the last node it takes (every piece of a line shown in pieces that goes whole), the line
    // end behind it, and whether the bytes are the file's rather than the text encoded. In
    // ISO-2022-JP `shift` is the state the lines before left (ShiftEscape), and what this one
    // leaves.
    const LineNode* AddLineAsSaved(const LineNode* node, os2::TextEncoding encoding, const QByteArray& blank,
                                   QByteArray& bytes, bool* lossless, TReadLineEnd* end, bool* kept,
                                   uint8_t* shift) const;
    // The bytes a save would have written of a recovery copy's text and notes; none when they
    // do not fit each other or the encoding cannot hold the text.
    static std::optional<QByteArray> BytesOfCopy(const QByteArray& text, const QByteArray& notes,
                                                 os2::TextEncoding encoding, TLineEnd lineEnd);
    // Lines read in bulk live here; a text snapshot keeps them too.
    std::vector<std::shared_ptr<TextArena>> m_arenas;
    // Text snapshots made before, filled again once nobody reads them; and those readied by
    // another thread (SnapshotPreparation), taken by this one.
    mutable std::vector<std::shared_ptr<TTextSnapshot>> m_snapshots;
    struct TReadySnapshots {
        std::mutex mutex;
        std::vector<std::shared_ptr<TTextSnapshot>> snapshots;
    };
    std::shared_ptr<TReadySnapshots> m_readySnapshots = std::make_shared<TReadySnapshots>();
    LineIndex m_lines;
    LineNode* m_bufferNode = nullptr; // the line whose text is in LineBuffer
    std::array<LineNode*, 10> m_bookmarkLines {};
    bool m_blockMarked = false;
    os2::FileStamp m_reloadOffered; // the file's state the last offer to read it again was about
    SyntaxColourer m_colourer;
};

} // namespace editor
