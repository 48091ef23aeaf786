/*
 * Serves the registry functions from text files, one per root, with a machine-wide file beneath
 * the user's for two of the roots. A handle stands for a root, a path of names and access rights,
 * never for a node, so it outlives any re-reading of the files. Reading calls look the path up in
 * a shared, unchanging snapshot that is rebuilt when a file's stamp differs. Changing calls pass a
 * callback to Modify, which applies it to a fresh parse of the user's file under that file's lock
 * and writes only when something changed.
 */
#include "Win32Registry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Win32FileStore.h"
#include "Win32RegFile.h"
#include "Win32Settings.h"

namespace {

using fm::RegHive;
using fm::RegKeyNode;
using fm::RegValue;
using Path = std::vector<std::string>;

// RootIndex, kRootNames and g_cache share this numbering, so a new root must be added to all of
// them in the same order.
constexpr int kRootCount = 3;
// Each name is both the file's base name and the first part of the key headers inside it.
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
constexpr size_t kMaxKeyName = fm::kRegMaxKeyName;
constexpr size_t kMaxDepth = fm::kRegMaxDepth;

constexpr REGSAM kGenericRead = 0x80000000u;
constexpr REGSAM kGenericWrite = 0x40000000u;
constexpr REGSAM kGenericExecute = 0x20000000u;
constexpr REGSAM kGenericAll = 0x10000000u;

// -1 means the handle is not a predefined root and has to be found in g_handles.
int RootIndex(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return 0;
  if (key == HKEY_CURRENT_USER) return 1;
  if (key == HKEY_LOCAL_MACHINE) return 2;
  return -1;
}

std::string HivePath(int root) { return FmSettingsFile(std::string(kRootNames[root]) + ".reg"); }

// Turns generic rights into the specific ones that the later checks test, so no generic bit is
// ever stored in a handle. MAXIMUM_ALLOWED gives full access, as keys here carry no permissions of
// their own.
REGSAM MapAccess(REGSAM desired) {
  REGSAM a = desired & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | MAXIMUM_ALLOWED);
  if (desired & (kGenericAll | MAXIMUM_ALLOWED)) a |= KEY_ALL_ACCESS;
  if (desired & (kGenericRead | kGenericExecute)) a |= KEY_READ;
  if (desired & kGenericWrite) a |= KEY_WRITE;
  return a;
}

// What a handle stands for. Access is settled when the handle is made and tested on later calls.
struct OpenKey {
  int root = -1;
  Path path;  // names below the root, spelled as stored
  REGSAM access = 0;
};

// The last parse of a root with the stamps of the files it came from. The hive is const and
// shared, so a reader keeps its version while another thread replaces the entry.
struct HiveCache {
  std::string path;
  fm::FileStamp stamp;
  std::shared_ptr<const RegHive> hive;
  fm::FileStamp machineStamp;   // of the machine file read beneath it
};

// The install's machine registry: files of the same form in the data
// folder's "registry" folder, written when the system is installed (the
// classes its libraries register). The classes-root and local-machine roots
// read it beneath the user's own files; every change goes to the user's
// file. "" for the current-user root, and when the settings folder is the
// machine folder itself (the install step registering into it).
std::string MachinePath(int root) {
  if (root == 1) return std::string();
  const std::string data = FmGetDataDir();
  if (data.empty()) return std::string();
  const std::string dir = data + "/registry";
  if (dir == FmGetSettingsDir()) return std::string();
  return dir + "/" + kRootNames[root] + ".reg";
}

std::mutex g_lock;  // the handle table and the caches; never held across file work
std::unordered_map<uintptr_t, OpenKey> g_handles;
// Numbers go up by 4 and are not given out again, so a closed handle is not mistaken for a newer
// one.
uintptr_t g_nextHandle = 0x1000;
HiveCache g_cache[kRootCount];

// Copies the entry out, so the caller works without the lock and is not disturbed when another
// thread closes the handle. Predefined roots need no entry and have full access.
bool Resolve(HKEY key, OpenKey& out) {
  int r = RootIndex(key);
  if (r >= 0) {
    out = OpenKey{r, {}, KEY_ALL_ACCESS};
    return true;
  }
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_handles.find((uintptr_t)key);
  if (it == g_handles.end()) return false;
  out = it->second;
  return true;
}

HKEY NewHandle(OpenKey k) {
  std::lock_guard<std::mutex> g(g_lock);
  uintptr_t h = g_nextHandle;
  g_nextHandle += 4;
  g_handles.emplace(h, std::move(k));
  return (HKEY)h;
}

// The root as its file stands now.
std::shared_ptr<const RegHive> Snapshot(int root) {
  std::string path = HivePath(root);
  const std::string machine = MachinePath(root);
  fm::FileStamp now = fm::StatFile(path);
  // A root without a machine file gets an empty stamp, which matches the empty one stored with its
  // cached hive.
  fm::FileStamp machineNow = machine.empty() ? fm::FileStamp{} : fm::StatFile(machine);
  {
    std::lock_guard<std::mutex> g(g_lock);
    HiveCache& c = g_cache[root];
    // The cached hive serves only if both files are unchanged, their stamps are settled and the
    // path is the same; the path can differ if the settings folder has moved.
    if (now.Settled() && (!machineNow.exists || machineNow.Settled()) && c.hive && c.path == path &&
        c.stamp == now && c.machineStamp == machineNow)
      return c.hive;
  }
  auto hive = std::make_shared<RegHive>(kRootNames[root]);
  std::string text;
  fm::FileStamp stamp, machineStamp;
  // The machine's keys first; the user's file read over them, so that the
  // user's values win where both have one.
  bool any = false;
  // The stamps cached below come from these reads, not from the earlier StatFile calls, so they
  // belong to the text that was parsed.
  if (!machine.empty() && fm::ReadWholeFile(machine, text, &machineStamp)) {
    fm::ParseRegFile(text, *hive);
    any = true;
  }
  // Parsing into the same hive merges the two: "A"="1" from the machine and "A"="2" from the user
  // give "2". Removing the user's line brings "1" back into view.
  if (fm::ReadWholeFile(path, text, &stamp)) {
    fm::ParseRegFile(text, *hive);
    any = true;
  }
  // With neither file readable the root is empty. That is not cached, so the next call tries the
  // files again.
  if (!any) return hive;
  std::lock_guard<std::mutex> g(g_lock);
  g_cache[root] = HiveCache{path, stamp, hive, machineStamp};
  return hive;
}

// Applies change to the root's file under its lock. change returns the
// registry result and sets changed when the file is to be written.
LONG Modify(int root, const std::function<LONG(RegHive&, bool& changed)>& change) {
  if (!FmEnsureSettingsDir()) return ERROR_ACCESS_DENIED;
  std::string path = HivePath(root);
  // Carries the callback's own result out, since LockedFileUpdate's return value speaks only for
  // the file work.
  LONG result = ERROR_SUCCESS;
  std::shared_ptr<RegHive> written;
  fm::FileStamp stamp;
  LONG rc = fm::LockedFileUpdate(
      path,
      [&](std::string& content, bool) {
        // Parsed from the content read under the file's lock, not taken from the cache, so changes
        // made by other processes since the last snapshot are not overwritten.
        auto hive = std::make_shared<RegHive>(kRootNames[root]);
        fm::ParseRegFile(content, *hive);
        bool changed = false;
        result = change(*hive, changed);
        // The hive is a private copy, so a callback that fails halfway leaves nothing behind.
        if (result != ERROR_SUCCESS || !changed) return false;
        content = fm::SerializeRegFile(*hive);
        written = std::move(hive);
        return true;
      },
      &stamp);
  // A failure of the file work outranks what the callback returned, because the change did not
  // reach the disk.
  if (rc != ERROR_SUCCESS) return rc;
  if (written && stamp.exists) {
    std::lock_guard<std::mutex> g(g_lock);
    // The user's file alone is the view only where no machine file lies
    // beneath it; else the next read merges the two again.
    if (MachinePath(root).empty())
      g_cache[root] = HiveCache{path, stamp, std::move(written), fm::FileStamp{}};
    else
      g_cache[root] = HiveCache{};
  }
  return result;
}

// The file is read line by line, so a name with a line break would come back as two broken lines.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Splits a subkey path. A leading backslash is refused as the platform does;
// one trailing backslash is allowed.
LONG SplitSubKey(LPCSTR sub, Path& out) {
  // A null or empty subkey gives an empty path, which means the handle's own key.
  out.clear();
  if (!sub || !*sub) return ERROR_SUCCESS;
  if (sub[0] == '\\') return ERROR_BAD_PATHNAME;
  std::string s(sub);
  // "a\b\" gives a and b. Only one backslash is dropped, so "a\\" still ends in an empty part and
  // is refused, as is "a\\b".
  if (s.back() == '\\') s.pop_back();
  size_t start = 0;
  for (;;) {
    size_t bs = s.find('\\', start);
    std::string part = s.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    out.push_back(part);
    if (bs == std::string::npos) return ERROR_SUCCESS;
    start = bs + 1;
  }
}

std::string NameOf(LPCSTR valueName) { return valueName ? valueName : ""; }

// The key of an open handle in a snapshot, or the reason there is none.
LONG KeyOf(HKEY key, REGSAM needed, OpenKey& open, std::shared_ptr<const RegHive>& hive, const RegKeyNode*& node) {
  // The caller must hold on to hive for as long as it uses node, which points into it.
  // ERROR_KEY_DELETED means the handle is known but its path is gone from the files.
  if (!Resolve(key, open)) return ERROR_INVALID_HANDLE;
  if ((open.access & needed) != needed) return ERROR_ACCESS_DENIED;
  hive = Snapshot(open.root);
  node = hive->Lookup(open.path);
  return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The count includes the terminating zero on the way in and leaves it out on the way back: "abc"
// needs 4 and returns 3. When the buffer is too small, neither buffer nor count is touched.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD cch) {
  if (!buffer || !cch) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *cch = (DWORD)name.size();
  return ERROR_SUCCESS;
}

// Copies a value's bytes by the rules of the query functions.
LONG CopyData(const RegValue& v, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  // Set before the checks, so the caller learns the type even when the data does not fit.
  if (type) *type = v.type;
  if (data && !cbData) return ERROR_INVALID_PARAMETER;
  if (!cbData) return ERROR_SUCCESS;
  // The capacity is saved first because the same variable then receives the true size. For 10
  // bytes and a buffer of 4 the caller gets ERROR_MORE_DATA and the size 10; with no buffer it
  // gets the size and success.
  DWORD have = *cbData;
  *cbData = (DWORD)v.data.size();
  if (!data) return ERROR_SUCCESS;
  if (have < v.data.size()) return ERROR_MORE_DATA;
  std::memcpy(data, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}

// The files record no write times, so callers are given zero.
void ZeroTime(FILETIME* t) {
  if (t) t->dwLowDateTime = t->dwHighDateTime = 0;
}

// The common start of opening and creating a key: *result cleared, the parent
// handle resolved and the subkey path split.
LONG StartOpen(HKEY key, LPCSTR subKey, PHKEY result, OpenKey& open, Path& sub) {
  // The result is cleared before anything else can fail, so a failed open leaves a null handle and
  // not an old one.
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!Resolve(key, open)) return ERROR_INVALID_HANDLE;
  return SplitSubKey(subKey, sub);
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  OpenKey open;
  Path sub;
  LONG rc = StartOpen(key, subKey, result, open, sub);
  if (rc != ERROR_SUCCESS) return rc;
  auto hive = Snapshot(open.root);
  const RegKeyNode* node = hive->Lookup(open.path);
  // A missing parent is reported as deleted, a missing name below it as not found.
  if (!node) return ERROR_KEY_DELETED;
  // The new handle's rights come from this request, not from those of the parent handle.
  OpenKey k{open.root, open.path, MapAccess(desired)};
  for (const std::string& name : sub) {
    node = node->Find(name);
    if (!node) return ERROR_FILE_NOT_FOUND;
    // Keeps the stored spelling: opening "SOFTWARE" where the file has "Software" records
    // "Software".
    k.path.push_back(node->name);
  }
  *result = NewHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyEx(key, subKey, 0, MAXIMUM_ALLOWED, result); }

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES,
                    PHKEY result, LPDWORD disposition) {
  OpenKey open;
  Path sub;
  LONG rc = StartOpen(key, subKey, result, open, sub);
  if (rc != ERROR_SUCCESS) return rc;
  // ParseKeyPath has the same limits on name length and depth. A key beyond them would be written,
  // but its header would be refused at the next read.
  for (const std::string& name : sub) {
    if (name.size() > kMaxKeyName || HasLineBreak(name)) return ERROR_INVALID_PARAMETER;
  }
  // A handle 510 levels deep accepts two more levels; three would make 513 and are refused.
  if (open.path.size() + sub.size() > kMaxDepth) return ERROR_INVALID_PARAMETER;
  OpenKey k{open.root, open.path, MapAccess(desired)};

  // Most creates find the key there already: answer those without a write.
  auto hive = Snapshot(open.root);
  const RegKeyNode* node = hive->Lookup(open.path);
  if (!node) return ERROR_KEY_DELETED;
  Path found;
  for (const std::string& name : sub) {
    // Once a part is missing, node stays null for the rest, so after the loop it is set only if
    // the whole path exists.
    node = node ? node->Find(name) : nullptr;
    if (node) found.push_back(node->name);
  }
  DWORD disp = REG_OPENED_EXISTING_KEY;
  if (node) {
    k.path.insert(k.path.end(), found.begin(), found.end());
  } else {
    // The right to create is needed only when something is missing; a key that exists is opened
    // without it.
    if (!(open.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    Path made;
    // Another writer may have made the key since the snapshot. FindOrAdd then creates nothing, the
    // file is not written and the caller is told that the key existed.
    rc = Modify(open.root, [&](RegHive& h, bool& changed) -> LONG {
      RegKeyNode* n = h.Lookup(open.path);
      if (!n) return ERROR_KEY_DELETED;
      made.clear();
      for (const std::string& name : sub) {
        bool created = false;
        n = n->FindOrAdd(name, &created);
        // One new level is enough: for "A\B\C" with A present, B and C are made and the key counts
        // as new.
        changed = changed || created;
        made.push_back(n->name);
      }
      disp = changed ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
      return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    k.path.insert(k.path.end(), made.begin(), made.end());
  }
  if (disposition) *disposition = disp;
  *result = NewHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key) {
  // Predefined roots are not in the table, and closing them succeeds without effect. Closing any
  // other handle twice gives ERROR_INVALID_HANDLE.
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> g(g_lock);
  return g_handles.erase((uintptr_t)key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
  OpenKey open;
  return Resolve(key, open) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;  // every change is on disk already
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  OpenKey open;
  std::shared_ptr<const RegHive> hive;
  const RegKeyNode* node;
  LONG rc = KeyOf(key, KEY_QUERY_VALUE, open, hive, node);
  if (rc != ERROR_SUCCESS) return rc;
  // A null name and "" both mean the key's default value.
  const RegValue* v = node->FindValue(NameOf(valueName));
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyData(*v, type, data, cbData);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
  OpenKey open;
  if (!Resolve(key, open)) return ERROR_INVALID_HANDLE;
  if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!data && cbData) return ERROR_NOACCESS;
  std::string name = NameOf(valueName);
  if (HasLineBreak(name)) return ERROR_INVALID_PARAMETER;  // the file's format cannot carry it
  // Copied to a string with its length, so zeros inside the data survive. Null data with a count
  // of 0 stores an empty value.
  std::string bytes(reinterpret_cast<const char*>(data), data ? cbData : 0);
  return Modify(open.root, [&](RegHive& h, bool& changed) -> LONG {
    RegKeyNode* n = h.Lookup(open.path);
    if (!n) return ERROR_KEY_DELETED;
    if (RegValue* v = n->FindValue(name)) {
      // Compared before the assignment, so setting the same type and bytes again does not rewrite
      // the file. The value also keeps its place and the spelling of its name.
      changed = v->type != type || v->data != bytes;
      v->type = type;
      v->data = bytes;
    } else {
      n->values.push_back(RegValue{name, type, bytes});
      changed = true;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  OpenKey open;
  if (!Resolve(key, open)) return ERROR_INVALID_HANDLE;
  if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string name = NameOf(valueName);
  return Modify(open.root, [&](RegHive& h, bool& changed) -> LONG {
    RegKeyNode* n = h.Lookup(open.path);
    if (!n) return ERROR_KEY_DELETED;
    for (auto it = n->values.begin(); it != n->values.end(); ++it) {
      if (fm::CompareRegNames(it->name, name) == 0) {
        n->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    // Returned as an error, this also keeps Modify from writing the file.
    return ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  OpenKey open;
  if (!Resolve(key, open)) return ERROR_INVALID_HANDLE;
  Path sub;
  LONG rc = SplitSubKey(subKey, sub);
  if (rc != ERROR_SUCCESS) return rc;
  // With an empty subkey this is the handle's own path, so the handle's key itself is deleted.
  Path full = open.path;
  full.insert(full.end(), sub.begin(), sub.end());
  if (full.empty()) return ERROR_ACCESS_DENIED;  // a root cannot be deleted
  return Modify(open.root, [&](RegHive& h, bool& changed) -> LONG {
    // Tells a handle whose own key is gone from a subkey that was not found.
    if (!h.Lookup(open.path)) return ERROR_KEY_DELETED;
    // A node cannot take itself out; its parent owns it and does the removing.
    Path parentPath(full.begin(), full.end() - 1);
    RegKeyNode* parent = h.Lookup(parentPath);
    RegKeyNode* victim = parent ? parent->Find(full.back()) : nullptr;
    if (!victim) return ERROR_FILE_NOT_FOUND;
    // Remove would drop the whole tree below the key, so a key that still has subkeys is refused
    // here.
    if (!victim->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->Remove(full.back());
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD, LPSTR keyClass, LPDWORD cchClass,
                  FILETIME* lastWriteTime) {
  OpenKey open;
  std::shared_ptr<const RegHive> hive;
  const RegKeyNode* node;
  LONG rc = KeyOf(key, KEY_ENUMERATE_SUB_KEYS, open, hive, node);
  if (rc != ERROR_SUCCESS) return rc;
  if (!name || !cchName) return ERROR_INVALID_PARAMETER;
  // The index counts in name order within this call's snapshot. Adding or deleting keys between
  // calls shifts it, so a caller that deletes as it goes should keep asking for index 0.
  if (index >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  rc = CopyName(node->subkeys[index]->name, name, cchName);
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && cchClass) {
    // Classes are not stored and read as empty, but even that needs room for the terminating zero.
    if (*cchClass == 0) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (cchClass) *cchClass = 0;
  ZeroTime(lastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD cchName) {
  // cchName is this function's own copy, so the length written back to it does not reach the
  // caller.
  return RegEnumKeyEx(key, index, name, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD cchValueName, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD cbData) {
  OpenKey open;
  std::shared_ptr<const RegHive> hive;
  const RegKeyNode* node;
  LONG rc = KeyOf(key, KEY_QUERY_VALUE, open, hive, node);
  if (rc != ERROR_SUCCESS) return rc;
  if (!valueName || !cchValueName) return ERROR_INVALID_PARAMETER;
  // Values come in the order they were created, unlike subkeys, which are sorted by name.
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegValue& v = node->values[index];
  // The name goes first and its count is overwritten with the length. If the data then does not
  // fit, the caller must set the name count again before retrying.
  rc = CopyName(v.name, valueName, cchValueName);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyData(v, type, data, cbData);
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD cchClass, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                     LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                     LPDWORD securityDescriptor, FILETIME* lastWriteTime) {
  OpenKey open;
  std::shared_ptr<const RegHive> hive;
  const RegKeyNode* node;
  LONG rc = KeyOf(key, KEY_QUERY_VALUE, open, hive, node);
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && cchClass) {
    if (*cchClass == 0) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (cchClass) *cchClass = 0;
  // Name lengths leave out the terminating zero: with subkeys "ab" and "abcd" the maximum is 4 and
  // a buffer needs 5. Data sizes are the stored bytes, including any zero the value was set with.
  DWORD maxSub = 0, maxName = 0, maxData = 0;
  for (const auto& s : node->subkeys) maxSub = std::max(maxSub, (DWORD)s->name.size());
  for (const RegValue& v : node->values) {
    maxName = std::max(maxName, (DWORD)v.name.size());
    maxData = std::max(maxData, (DWORD)v.data.size());
  }
  if (subKeys) *subKeys = (DWORD)node->subkeys.size();
  if (maxSubKeyLen) *maxSubKeyLen = maxSub;
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = (DWORD)node->values.size();
  if (maxValueNameLen) *maxValueNameLen = maxName;
  if (maxValueLen) *maxValueLen = maxData;
  if (securityDescriptor) *securityDescriptor = 0;
  ZeroTime(lastWriteTime);
  return ERROR_SUCCESS;
}
