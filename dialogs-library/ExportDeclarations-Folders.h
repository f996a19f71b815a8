#pragma once
// extern "C" declarations of the folder dialogs' and mine game's exports (include their headers here).
