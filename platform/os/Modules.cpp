#include "platform/os/Modules.h"

#include "platform/os/HostNames.h"

#include <QByteArrayList>

#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <unistd.h>

namespace os2 {

namespace {

// The folders the suite's own libraries are found in: first this library's own folder (the
// suite's libraries are installed side by side, and the build tree links the ones loaded
// later beside it), then the folders the loader searches for this library's dependencies, in
// the loader's order. Asked of the loader, since a bare name given to it would be searched for
// the caller of the load, which need not be this library (a checking build puts its own layer
// between).
QByteArrayList LibraryFolders()
{
    QByteArrayList folders;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DosLoadModule), &info) || !info.dli_fname)
        return folders;
    const QByteArray self(info.dli_fname);
    if (self.startsWith('/'))
        folders.append(self.left(self.lastIndexOf('/')));
    void* loaded = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!loaded)
        return folders;
    Dl_serinfo size{};
    if (dlinfo(loaded, RTLD_DI_SERINFOSIZE, &size) == 0) {
        const std::unique_ptr<char[]> buffer(new char[size.dls_size]);
        auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.get());
        *paths = size;
        if (dlinfo(loaded, RTLD_DI_SERINFOSIZE, paths) == 0 && dlinfo(loaded, RTLD_DI_SERINFO, paths) == 0)
            for (unsigned i = 0; i < paths->dls_cnt; ++i) {
                const QByteArray folder(paths->dls_serpath[i].dls_name);
                // An empty or relative entry names the current folder, whatever it is now.
                if (folder.startsWith('/'))
                    folders.append(folder);
            }
    }
    dlclose(loaded);
    return folders;
}

} // namespace

APIRET DosLoadModule(QString* failName, const QString& moduleName, HMODULE* module)
{
    *module = nullptr;
    QByteArray path = HostNameToBytes(moduleName);
    if (!path.contains('/')) {
        const QByteArray name = path;
        path.clear();
        for (const QByteArray& folder : LibraryFolders()) {
            const QByteArray candidate = folder + '/' + name;
            if (access(candidate.constData(), F_OK) == 0) {
                path = candidate;
                break;
            }
        }
        // Elsewhere, where the system's loader finds it: its cache names folders (those of
        // its configuration) that the search path above does not list.
        if (path.isEmpty())
            path = name;
    }
    // Bound as its calls come, as a library the program links is. Loaded into the program's
    // own namespace through dlmopen, which a checking build does not wrap: a bare name is then
    // searched for this library as in any build, never by the search path of the program
    // (where a checking build's dlopen is called from).
    *module = dlmopen(LM_ID_BASE, path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (*module)
        return NO_ERROR;
    if (failName)
        *failName = QString::fromLocal8Bit(dlerror());
    return ERROR_MOD_NOT_FOUND;
}

APIRET DosQueryProcAddr(HMODULE module, const char* procName, void** address)
{
    *address = module ? dlsym(module, procName) : nullptr;
    if (!*address)
        return ERROR_PROC_NOT_FOUND;
    return NO_ERROR;
}

} // namespace os2
