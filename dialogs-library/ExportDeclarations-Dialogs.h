#pragma once
// extern "C" declarations of the dialog units' exports (include their headers here).
