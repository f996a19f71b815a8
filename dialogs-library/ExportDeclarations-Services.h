#pragma once
// extern "C" declarations of the service units' exports (include their headers here).
