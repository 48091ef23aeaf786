#include "Win32Module.h"

#include "Win32FormatMessage.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "Resources.h"
#include "Win32Settings.h"

namespace {

struct LoadedLib {
  void* handle;
  int refs;
};

// Libraries LoadLibrary returned, by module handle. Each reference is one
// dlopen, so the loader's own count and ours agree.
std::mutex g_libLock;
std::map<HMODULE, LoadedLib>& Loaded() {
  static auto* libs = new std::map<HMODULE, LoadedLib>;   // outlives every static destructor
  return *libs;
}

bool HasFolder(const char* name) {
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':')
      return true;
  return false;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  size_t n = strlen(suffix);
  return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, suffix, n) == 0;
}

struct ObjectInfo {
  std::string name;        // "" for the program
  const void* firstLoad;   // an address inside its image
  bool found;
};

// The loaded object whose PT_LOAD segments hold an address.
ObjectInfo ObjectHolding(const void* address) {
  struct Ctx { uintptr_t addr; ObjectInfo info; } ctx{(uintptr_t)address, {"", nullptr, false}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* c = static_cast<Ctx*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD)
            continue;
          uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
          if (c->addr >= lo && c->addr < lo + ph.p_memsz) {
            c->info.name = info->dlpi_name ? info->dlpi_name : "";
            c->info.firstLoad = (const void*)lo;
            c->info.found = true;
            return 1;
          }
        }
        return 0;
      },
      &ctx);
  return ctx.info;
}

// An address inside the program's image: the program is the first object
// the loader lists.
const void* ProgramAddress() {
  const void* result = nullptr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            *static_cast<const void**>(data) = (const void*)(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            break;
          }
        return 1;
      },
      &result);
  return result;
}

std::string ProgramFileName() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0)
    return std::string();
  return std::string(buf, (size_t)n);
}

std::string CanonicalPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real)
    return path;
  std::string r(real);
  free(real);
  return r;
}

// The file name of the module at a handle; "" when none is mapped there.
std::string ModulePath(HMODULE module) {
  if (!module)
    return std::string();
  if (module == GetModuleHandle(nullptr))
    return ProgramFileName();
  ObjectInfo info = ObjectHolding(module);
  if (!info.found || info.name.empty() || ModuleFromAddress(info.firstLoad) != module)
    return std::string();
  return CanonicalPath(info.name);
}

// The library of a bare name in the library folder; the name is matched
// without case when no file has it exactly, as names are on the platform.
std::string ResolveLibrary(LPCSTR name, const std::string& dir = GetLibraryFolder()) {
  std::string file = LibraryFileName(name);
  if (file.empty())
    return std::string();
  std::string path = dir + "/" + file;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    return path;
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, file.c_str()) == 0) {
        found = dir + "/" + e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

// The loaded object that is the file at a path (same device and inode).
HMODULE LoadedModuleOfFile(const std::string& path) {
  struct stat want;
  if (stat(path.c_str(), &want) != 0)
    return nullptr;
  struct Ctx { dev_t dev; ino_t ino; const void* addr; } ctx{want.st_dev, want.st_ino, nullptr};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* c = static_cast<Ctx*>(data);
        if (!info->dlpi_name || !*info->dlpi_name)
          return 0;
        struct stat st;
        if (stat(info->dlpi_name, &st) != 0 || st.st_dev != c->dev || st.st_ino != c->ino)
          return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            c->addr = (const void*)(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;
          }
        return 0;
      },
      &ctx);
  return ctx.addr ? ModuleFromAddress(ctx.addr) : nullptr;
}

HMODULE ModuleOfHandle(void* handle) {
  link_map* lm = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || !lm)
    return nullptr;
  return ModuleFromAddress(lm->l_ld);
}

}  // namespace

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0)
    return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

const std::string& GetLibraryFolder() {
  static const std::string folder = FmGetLibraryDir();
  return folder;
}

std::string LibraryFileName(LPCSTR name) {
  if (!name || !*name || HasFolder(name))
    return std::string();
  std::string stem(name);
  if (EndsWithNoCase(stem, ".so")) {
    stem.resize(stem.size() - 3);
    if (stem.size() > 3 && strncmp(stem.c_str(), "lib", 3) == 0)
      stem.erase(0, 3);
  } else if (EndsWithNoCase(stem, ".dll")) {
    stem.resize(stem.size() - 4);
  } else if (stem.back() == '.') {
    stem.pop_back();   // "Name." means a name without extension
  }
  if (stem.empty() || stem == "." || stem == "..")
    return std::string();
  for (unsigned char c : stem)
    if (c < 0x20)
      return std::string();
  return "lib" + stem + ".so";
}

HMODULE GetModuleHandle(LPCSTR name) {
  if (!name) {
    static HMODULE program = ModuleFromAddress(ProgramAddress());
    return program;
  }
  if (LibraryFileName(name).empty()) {
    SetLastError(ERROR_BAD_PATHNAME);
    return nullptr;
  }
  std::string path = ResolveLibrary(name);
  HMODULE module = path.empty() ? nullptr : LoadedModuleOfFile(path);
  if (!module)
    SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

HMODULE GetModuleHandleA(LPCSTR name) { return GetModuleHandle(name); }

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  std::string path = ModulePath(module ? module : GetModuleHandle(nullptr));
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    if (buffer && size > 0)
      buffer[0] = 0;
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)path.size();
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  return GetModuleFileName(module, buffer, size);
}

HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryIn(nullptr, name); }

HMODULE LoadLibraryIn(LPCSTR subfolder, LPCSTR name) {
  if (LibraryFileName(name).empty() || (subfolder && LibraryFileName(subfolder).empty())) {
    SetLastError(ERROR_BAD_PATHNAME);
    return nullptr;
  }
  std::string path = ResolveLibrary(name, subfolder ? GetLibraryFolder() + "/" + subfolder : GetLibraryFolder());
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The path is absolute, so dlopen searches nothing.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  HMODULE module = ModuleOfHandle(handle);
  if (!module) {
    dlclose(handle);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  bool first;
  {
    std::lock_guard<std::mutex> lock(g_libLock);
    LoadedLib& lib = Loaded()[module];
    lib.handle = handle;
    first = lib.refs++ == 0;
  }
  // The library's DllMain sees its first load attach; a FALSE refuses the
  // load (nothing of the library stays).
  if (first) {
    if (auto main = reinterpret_cast<LPFNDLLMAIN>(dlsym(handle, "DllMain"));
        main && ModuleFromAddress(reinterpret_cast<const void*>(main)) == module &&
        !main(module, DLL_PROCESS_ATTACH, nullptr)) {
      {
        std::lock_guard<std::mutex> lock(g_libLock);
        auto it = Loaded().find(module);
        if (it != Loaded().end() && --it->second.refs == 0) Loaded().erase(it);
      }
      dlclose(handle);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return module;
}

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibrary(name); }

BOOL FreeLibrary(HMODULE module) {
  if (IsMessageTableModule(module)) return TRUE;  // a message table holds no code
  void* handle = nullptr;
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(g_libLock);
    auto it = Loaded().find(module);
    if (it == Loaded().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    handle = it->second.handle;
    last = --it->second.refs == 0;
    if (last)
      Loaded().erase(it);
  }
  if (last)
    if (auto main = reinterpret_cast<LPFNDLLMAIN>(dlsym(handle, "DllMain"));
        main && ModuleFromAddress(reinterpret_cast<const void*>(main)) == module)
      main(module, DLL_PROCESS_DETACH, nullptr);
  // Outside the lock: the library's static destructors may call back in.
  dlclose(handle);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name || IS_INTRESOURCE(name)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* handle = nullptr;
  bool own = false;
  {
    std::lock_guard<std::mutex> lock(g_libLock);
    auto it = Loaded().find(module);
    if (it != Loaded().end())
      handle = it->second.handle;
  }
  if (!handle) {
    // A module loaded some other way: the program or a library it links.
    if (module == GetModuleHandle(nullptr)) {
      handle = dlopen(nullptr, RTLD_LAZY);
    } else {
      std::string path = ModulePath(module);
      if (!path.empty())
        handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    }
    own = handle != nullptr;
  }
  void* sym = handle ? dlsym(handle, name) : nullptr;
  if (!sym && handle && strchr(name, '@')) {
    // The decorated name as WIN32_EXPORT_STDCALL spells it.
    std::string spelt(name);
    spelt[spelt.rfind('@')] = '$';
    sym = dlsym(handle, spelt.c_str());
    // A library that exports only the plain name ("_Name@N" is "Name").
    const size_t at = spelt.rfind('$');
    if (!sym && spelt[0] == '_' && at > 1) sym = dlsym(handle, spelt.substr(1, at - 1).c_str());
  }
  if (own)
    dlclose(handle);
  // dlsym also searches the module's dependencies; the platform answers
  // only with the module's own entry points.
  if (!sym || ModuleFromAddress(sym) != module) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}
