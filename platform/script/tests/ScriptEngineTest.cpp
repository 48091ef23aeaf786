// The built-in JScript engine through its script interfaces: named items
// reached through IDispatch, parse without running, errors told to the site
// with their line, and the fixed engine table.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <string>
#include <vector>

#include "ActivScp.h"
#include "com/ObjBase.h"

namespace {
// Keeps the low byte of each unit, which is enough for the ASCII texts used here.
std::string Narrow(const OLECHAR* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (char)s[i];
  return out;
}
std::string Narrow(BSTR b) { return b ? Narrow(b, SysStringLen(b)) : std::string(); }
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// An object with a property "Level" (a number), a method "Add" (two
// numbers, gives their sum), "Note" (keeps its text argument), "Child" (a
// property giving another such object) and a read-only "Name".
class FakeObject final : public IDispatch {
public:
  ULONG refs = 1;
  LONG level = 0;
  std::vector<std::string> notes;
  FakeObject* child = nullptr;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }   // the test owns the object
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR** names, UINT, LCID, DISPID* ids) override {
    // The keys are lower case and the asked name is lowered before the lookup, so App.note and
    // App.Note both find 3.
    static const std::map<std::string, DISPID> kIds = {{"level", 1}, {"add", 2}, {"note", 3}, {"child", 4}, {"name", 5}};
    std::string n;
    for (const OLECHAR* p = names[0]; *p; ++p) n += (char)tolower((int)*p);
    auto it = kIds.find(n);
    if (it == kIds.end()) {
      // The tests rely on this answer in two ways: reading App.Missing gives undefined, while
      // assigning App.Nothing is an error at the site.
      ids[0] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    ids[0] = it->second;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override {
    switch (id) {
      case 1:
        if (flags & DISPATCH_PROPERTYPUT) {
          VARIANT v;
          VariantInit(&v);
          // The engine may pass the number in another type, so it is converted first: 7.0 is
          // stored as 7, while 'many' cannot become a number and gives the type mismatch that the
          // error test expects.
          if (FAILED(VariantChangeType(&v, &p->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
          level = v.lVal;
          return S_OK;
        }
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = level;
        return S_OK;
      case 2:
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
        // The last argument comes first: Add(a, b) gives a * 10 + b.
        result->vt = VT_I4;
        // Add(4, 2) arrives as rgvarg[1] = 4 and rgvarg[0] = 2 and gives 42; swapped arguments
        // would give 24, so a wrong order shows. lVal is read without conversion, so both must
        // come as VT_I4.
        result->lVal = p->rgvarg[1].lVal * 10 + p->rgvarg[0].lVal;
        return S_OK;
      case 3:
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        // Text is not converted here, so a script has to pass a string, as in 'sum ' + sum.
        if (p->cArgs != 1 || p->rgvarg[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        notes.push_back(Narrow(p->rgvarg[0].bstrVal));
        return S_OK;
      case 4:
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_DISPATCH;
        result->pdispVal = child;
        // The result carries its own reference, which the engine must release; the first test
        // checks that child.refs is back at 1.
        if (child) child->AddRef();
        return S_OK;
      case 5:
        if (flags & DISPATCH_PROPERTYPUT) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(u"Fake");
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

struct SeenError {
  ULONG line;
  std::string lineText, description;
};

// Stands in for the host: it hands out App by name and records states, errors and enter/leave
// calls for the tests to compare. Like FakeObject it only counts references and never deletes
// itself.
class FakeSite final : public IActiveScriptSite {
public:
  ULONG refs = 1;
  FakeObject* app = nullptr;
  std::vector<SeenError> errors;
  std::vector<SCRIPTSTATE> states;
  int enters = 0, leaves = 0;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IActiveScriptSite) {
      *out = static_cast<IActiveScriptSite*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** info) override {
    if (unknown) *unknown = nullptr;
    if (info) *info = nullptr;
    // Knows one name, matched with its case, and refuses even that while no object is set.
    if (std::u16string(name) != u"App" || !app) return E_UNEXPECTED;
    if (mask & SCRIPTINFO_IUNKNOWN) {
      *unknown = app;
      // The engine owns this reference; TearDown finds out if it is not given back.
      app->AddRef();
    }
    return S_OK;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE s) override {
    states.push_back(s);
    return S_OK;
  }
  HRESULT OnScriptError(IActiveScriptError* e) override {
    SeenError seen{};
    DWORD context = 0;
    LONG pos = 0;
    e->GetSourcePosition(&context, &seen.line, &pos);
    BSTR text = nullptr;
    // The call fails when the error has no line text; text then stays null, lineText stays empty,
    // and SysFreeString accepts the null.
    if (SUCCEEDED(e->GetSourceLineText(&text))) seen.lineText = Narrow(text);
    SysFreeString(text);
    EXCEPINFO info{};
    e->GetExceptionInfo(&info);
    seen.description = Narrow(info.bstrDescription);
    // The strings filled into EXCEPINFO belong to the receiver, so they are freed once the
    // description has been copied.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    errors.push_back(seen);
    return S_OK;
  }
  HRESULT OnEnterScript() override {
    ++enters;
    return S_OK;
  }
  HRESULT OnLeaveScript() override {
    ++leaves;
    return S_OK;
  }
};

class ScriptEngine : public ::testing::Test {
protected:
  void SetUp() override {
    // QCoreApplication keeps references to argc and argv, so they must outlive this call. One
    // application serves the whole process, as Qt allows no second instance beside it.
    static int argc = 1;
    static char name[] = "script_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    site.app = &app;
    ASSERT_EQ(ScriptEngineCreateInstance(CLSID_JScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                         (void**)&engine),
              S_OK);
    ASSERT_EQ(engine->QueryInterface(IID_IActiveScriptParse, (void**)&parse), S_OK);
    // The site goes in before App is added, because the engine gets the object behind that name
    // from the site's GetItemInfo.
    ASSERT_EQ(engine->SetScriptSite(&site), S_OK);
    ASSERT_EQ(parse->InitNew(), S_OK);
    ASSERT_EQ(engine->AddNamedItem(u"App", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE), S_OK);
  }
  // Also called directly by the error test between its cases. The null checks cover a SetUp that
  // stopped early, and Close comes before the counts are compared because it makes the engine let
  // go of the site and App.
  void TearDown() override {
    if (parse) parse->Release();
    if (engine) {
      engine->Close();
      engine->Release();
    }
    EXPECT_EQ(site.refs, 1u) << "the engine gives the site back";
    EXPECT_EQ(app.refs, 1u) << "and every reference to the named item";
  }
  HRESULT Parse(const std::string& text) {
    std::u16string w = Wide(text);
    return parse->ParseScriptText(w.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
  }
  // A text that does not parse returns its error at once, and the engine is not connected.
  HRESULT Run(const std::string& text) {
    HRESULT hr = Parse(text);
    if (FAILED(hr)) return hr;
    return engine->SetScriptState(SCRIPTSTATE_CONNECTED);
  }
  FakeObject app;
  FakeSite site;
  IActiveScript* engine = nullptr;
  IActiveScriptParse* parse = nullptr;
};
}  // namespace

TEST_F(ScriptEngine, ScriptsReadWriteAndCallTheNamedItemsMembers) {
  FakeObject child;
  app.child = &child;
  ASSERT_EQ(Run("App.Level = 4;\n"
                "var sum = App.Add(App.Level, 2);\n"
                "App.note('sum ' + sum);\n"
                "App.Note(App.Name + ' ' + (App.Level === 4));\n"
                "App.Child.Level = 7.0;\n"
                "App.note(typeof App.Missing);\n"),
            S_OK);
  EXPECT_TRUE(site.errors.empty()) << site.errors[0].description;
  EXPECT_EQ(app.level, 4);
  EXPECT_EQ(child.level, 7);
  // Level is 4, so Add(4, 2) gives 42; the later notes show that the BSTR property and the strict
  // comparison with a number work, and that a missing member reads as undefined.
  EXPECT_EQ(app.notes, std::vector<std::string>({"sum 42", "Fake true", "undefined"}));
  // One text was run, so the site is entered and left once.
  EXPECT_EQ(site.enters, 1);
  EXPECT_EQ(site.leaves, 1);
  // Closed here rather than left to TearDown, because child is a local and the engine must drop it
  // while it still exists.
  engine->Close();
  EXPECT_EQ(child.refs, 1u);
  app.child = nullptr;
}

TEST_F(ScriptEngine, ParsingRunsNothingUntilTheEngineIsConnected) {
  ASSERT_EQ(Parse("App.Level = 9;"), S_OK);
  ASSERT_EQ(Parse("App.Level = App.Level + 1;"), S_OK);
  EXPECT_EQ(app.level, 0);
  EXPECT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  // 9 and then 9 + 1 gives 10; the reverse order would end at 9.
  EXPECT_EQ(app.level, 10) << "the texts run in the order parsed";
  EXPECT_EQ(site.states.back(), SCRIPTSTATE_CONNECTED);
  ASSERT_EQ(Parse("App.Level = 3;"), S_OK);
  EXPECT_EQ(app.level, 3) << "once connected a text runs as it is parsed";
}

TEST_F(ScriptEngine, ErrorsReachTheSiteWithTheirLineAndItsText) {
  struct Case {
    const char* text;
    HRESULT parse;
    ULONG line;
    const char* lineText;
    const char* description;   // a part of it
  };
  // The syntax error comes back from the parse call, the others only show once the script runs.
  // The second case has CRLF line ends, and its expected line text holds no carriage return.
  const Case cases[] = {
      {"var a = 1;\nvar b = (;\n", OLESCRIPT_E_SYNTAX, 2, "var b = (;", ""},
      {"var a = 1;\r\nvar b = 2;\r\nNoSuchThing.Play();\r\n", S_OK, 3, "NoSuchThing.Play();", "NoSuchThing"},
      {"App.Level = 1;\nApp.Nothing = 2;\n", S_OK, 2, "App.Nothing = 2;", "Nothing"},
      {"App.Level = 'many';", S_OK, 1, "App.Level = 'many';", "Type mismatch"},
      {"App.Add(1);", S_OK, 1, "App.Add(1);", "Wrong number"},
      {"\n\nthrow 'plain';", S_OK, 1, "", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // SetUp has already run for the fixture, so each case first closes that engine, while the
    // fakes it points to are still intact, then resets them and starts a new one. The last engine
    // is left to the fixture's own TearDown.
    TearDown();
    site = FakeSite{};
    app = FakeObject{};
    SetUp();
    if (c.parse != S_OK) {
      EXPECT_EQ(Parse(c.text), c.parse);
    } else {
      // An error while running does not fail the call; it is seen only through the site.
      EXPECT_EQ(Run(c.text), S_OK);
    }
    // An assert, not an expect, since the lines below index the first error.
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors[0].line, c.line);
    EXPECT_EQ(site.errors[0].lineText, c.lineText);
    EXPECT_NE(site.errors[0].description.find(c.description), std::string::npos) << site.errors[0].description;
  }
}

TEST(ScriptEngineTable, OnlyTheBuiltInEngineIsCreated) {
  // Starts non-null, so the null check below proves that a refused call clears it.
  void* out = &out;
  EXPECT_EQ(ScriptEngineCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, &out),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  const CLSID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(ScriptEngineCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, &out), REGDB_E_CLASSNOTREG);
  // A non-null outer object asks for aggregation, which the engine refuses.
  FakeSite outer;
  EXPECT_EQ(ScriptEngineCreateInstance(CLSID_JScript, &outer, CLSCTX_INPROC_SERVER, IID_IActiveScript, &out),
            CLASS_E_NOAGGREGATION);
  // The class is known here, but the engine does not offer the site's interface.
  EXPECT_EQ(ScriptEngineCreateInstance(CLSID_JScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScriptSite, &out),
            E_NOINTERFACE);
}
