#pragma once
// The binary interface of libqordlgs.so: the export table, the ordinals and the function
// types. Programs link the library (the loader refuses to start them without it), or load it
// once they have started, and bind each export by ordinal through the table (ImportBinding.h).

#include "dialogs-library/QorShortString.h"

#include <cstdint>

extern "C" {

struct QorExportEntry {
    uint16_t Ordinal;
    const char* Name;
    void* Function;
};

// The library's exports; *count receives the number of entries.
const QorExportEntry* QORDLGS_EXPORT_TABLE(uint32_t* count);

// Ordinal 1.
uint16_t DLLVER();

} // extern "C"

namespace qordlgs {

enum Ordinal : uint16_t {
    ordDLLVER = 1,
    ordQORMESSAGEBOXOK = 2,
    ordQORMESSAGEBOX = 3,
    ordQORPROMPTDIALOG = 4,
    ordQORCOLORDIALOG = 5,
    ordQORCOPYDIALOG = 6,
    ordQOROPENFILEDIALOG = 7,
    ordQORABOUTDIALOGS = 8,
    ordLOGINDLG = 9,
    ordSHOWPROGRESSS = 10,
    ordQORCHOOSEDIRDIALOG = 11,
    ordQORAUTHORIZATIONMANAGER = 12,
    ordQORLISTDIALOG = 13,
    ordRUNDIALOGS = 14,
    ordRUNDIALOGR = 15,
    ordQORSHUTDOWNDLG = 16,
    ordQORWPS2QOR = 17,
    ordQORDISKFREE = 18,
    ordSHELLEXECUTES = 50,
    ordSHELLEXECUTE = 51,
    ord_SHELLEXECUTE = 52,
    ordNUVAPSHUTDOWN = 53,
    ordQORFOLDER = 54,
    ordSHOWSAPER = 100,
};

using FnDLLVER = uint16_t (*)();

// Message boxes, prompt, open-file dialog, folder choice, about box, progress window, list
// dialog. A text result is written into the caller's buffer (the last argument), which is
// also returned.
using FnQORMESSAGEBOXOK = uint16_t (*)(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon);
using FnQORMESSAGEBOX = uint16_t (*)(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon);
using FnQORPROMPTDIALOG = QorShortString* (*)(const QorShortString* Prompt, const QorShortString* Caption,
                                              const QorShortString* Default, QorShortString* Result);
using FnQORABOUTDIALOGS = uint16_t (*)(const QorShortString* AboutFile, const QorShortString* AuthorsFile,
                                       const QorShortString* ThanksFile, const QorShortString* Caption,
                                       const QorShortString* ProgramName, const QorShortString* LicenceFile,
                                       uint32_t Icon);
using FnSHOWPROGRESSS = void (*)(const QorShortString* Text, int16_t Seconds);
using FnQOROPENFILEDIALOG = QorShortString* (*)(const QorShortString* Caption, const QorShortString* InitialDir,
                                                const QorShortString* Filter, QorShortString* Result);
using FnQORCHOOSEDIRDIALOG = QorShortString* (*)(const QorShortString* Caption, const QorShortString* Prompt,
                                                 QorShortString* Result);
using FnQORLISTDIALOG = QorShortString* (*)(const QorShortString* Caption, const QorShortString* Prompt,
                                            int32_t ItemsHigh, const QorShortString* Items,
                                            QorShortString* Result);

// The function of an ordinal, or nullptr when the library has none.
void* FindExport(uint16_t ordinal);

// Binds a program's imports: every ordinal must be present, otherwise the program is told
// which one is missing (a message on standard error) and should stop.
bool BindImports(const uint16_t* ordinals, int count, void** functions, QString* missing);

} // namespace qordlgs
