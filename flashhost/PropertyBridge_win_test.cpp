// The property and event bridge against a recording control of the test's
// own: every Invoke the host makes is written down and checked.
#include <windows.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flashhost/AmbientProperties.h"
#include "flashhost/EventArguments.h"
#include "flashhost/EventDispatch.h"
#include "flashhost/OleErrors.h"
#include "flashhost/OleValues.h"
#include "flashhost/PropertyBridge.h"
#include "ui/Application.h"

namespace foliant::flashhost {
namespace {

// The control side: answers Invoke from a script and records each call.
class TRecordingControl final : public IDispatch {
 public:
  // One Invoke as the control saw it: types holds the variant types in the order of rgvarg, named
  // the ids of the named arguments.
  struct TCall {
    DISPID id;
    WORD flags;
    std::vector<VARTYPE> types;
    std::vector<DISPID> named;
    VARIANT first{};  // the first argument as it arrived (not owned)
  };
  std::vector<TCall> calls;
  // Succeeds without touching the result unless a test puts its own script here.
  std::function<HRESULT(VARIANT* result, EXCEPINFO* info)> reply = [](VARIANT*, EXCEPINFO*) { return S_OK; };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = this;
      // No AddRef is needed here, since this object keeps no count.
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed numbers: the control is a local of each test, so Release must never
  // delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT*) override {
    TCall call{id, flags, {}, {}, {}};
    for (UINT i = 0; i < params->cArgs; ++i) call.types.push_back(V_VT(&params->rgvarg[i]));
    for (UINT i = 0; i < params->cNamedArgs; ++i) call.named.push_back(params->rgdispidNamedArgs[i]);
    // This is a plain copy of the struct, so a string or interface pointer in it is the caller's
    // own. That lets a test compare pointers, but they hold only while the caller's value lives.
    if (params->cArgs) call.first = params->rgvarg[0];
    // Recorded before the reply runs, so a call that is answered with a failure is still in the
    // list.
    calls.push_back(call);
    return reply(result, info);
  }
};

// Gives the text of what the action throws, or a fixed marker when it throws nothing, so that a
// missing exception shows up as a wrong message.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// Sends a boolean, a string and a dispatch reference through InvokePropertyPut and checks the
// flags, the argument name and the untouched value at the control's end.
TEST(PropertyBridge, WritesAreNamedPutsWithTheValueAsItIs) {
  TRecordingControl control;
  // 0x100 has a zero low byte, so it would turn false if the value were cut to eight bits on the
  // way; BoolVariant tests the whole number and gives -1.
  VARIANT on = BoolVariant(1), off = BoolVariant(0), huge = BoolVariant(0x100);
  InvokePropertyPut(&control, 106, &on);
  InvokePropertyPut(&control, 106, &off);
  InvokePropertyPut(&control, 106, &huge);
  TWideString empty;
  VARIANT noText = BorrowedStringVariant(empty.Bstr());
  InvokePropertyPut(&control, 170, &noText);
  TWideString text(L"Transparent");
  VARIANT mode = BorrowedStringVariant(text.Bstr());
  InvokePropertyPut(&control, 133, &mode);
  // A plain VARIANT rather than TOleVariant: the reference is only borrowed, and nothing here
  // clears it.
  VARIANT ref{};
  V_VT(&ref) = VT_DISPATCH;
  V_DISPATCH(&ref) = &control;
  InvokePropertyPut(&control, 200, &ref);

  ASSERT_EQ(control.calls.size(), 6u);
  // Whatever the type of the value, a put has exactly one argument and it is named
  // DISPID_PROPERTYPUT.
  for (const auto& call : control.calls) {
    EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    EXPECT_EQ(call.types.size(), 1u);
  }
  EXPECT_EQ(control.calls[0].flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(V_VT(&control.calls[0].first), VT_BOOL);
  EXPECT_EQ(V_BOOL(&control.calls[0].first), -1);
  EXPECT_EQ(V_BOOL(&control.calls[1].first), 0);
  EXPECT_EQ(V_BOOL(&control.calls[2].first), -1);
  EXPECT_EQ(V_VT(&control.calls[3].first), VT_BSTR);
  EXPECT_EQ(V_BSTR(&control.calls[3].first), nullptr);  // the empty string is a null reference
  EXPECT_EQ(V_BSTR(&control.calls[4].first), text.Bstr());  // the caller's own characters
  // The VT_DISPATCH type alone switches the call from a put to a put by reference.
  EXPECT_EQ(control.calls[5].flags, DISPATCH_PROPERTYPUTREF);
}

// A get passes no arguments, and the answer is read straight out of the variant without
// conversion.
TEST(PropertyBridge, ReadsTakeTheHeldValue) {
  TRecordingControl control;
  control.reply = [](VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_I4;
    V_I4(result) = 1;
    return S_OK;
  };
  TOleVariant quality;
  InvokePropertyGet(&control, 105, &quality);
  EXPECT_EQ(HeldInteger(quality), 1);
  ASSERT_EQ(control.calls.size(), 1u);
  EXPECT_EQ(control.calls[0].flags, DISPATCH_PROPERTYGET);
  EXPECT_TRUE(control.calls[0].types.empty());

  // Never handed to the control: its bytes are still zero from the constructor, which is what
  // makes both reads give 0.
  TOleVariant empty;
  EXPECT_EQ(HeldInteger(empty), 0);
  EXPECT_EQ(HeldBool(empty), 0);
}

// Covers both branches of RaiseInvocationError: first DISP_E_EXCEPTION with details from the
// control, then a plain failure code.
TEST(PropertyBridge, FailuresRaiseTheControlsDescriptionOrTheSystemsText) {
  TRecordingControl control;
  control.reply = [](VARIANT*, EXCEPINFO* info) {
    // Ownership of these strings passes to the host with the failing return, and
    // RaiseInvocationError frees them.
    info->bstrDescription = SysAllocString(L"Movie not loaded");
    info->bstrSource = SysAllocString(L"Stand-in");
    info->scode = E_UNEXPECTED;
    return DISP_E_EXCEPTION;
  };
  TOleVariant result;
  try {
    InvokePropertyGet(&control, 105, &result);
    ADD_FAILURE() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_STREQ(e.what(), "Movie not loaded");
    // The scode from the exception information replaces DISP_E_EXCEPTION, which Invoke itself
    // returned.
    EXPECT_EQ(e.ErrorCode, E_UNEXPECTED);
    EXPECT_EQ(e.Source, "Stand-in");
  }

  // Leaves the exception information alone, since any code but DISP_E_EXCEPTION is reported
  // without looking at it.
  control.reply = [](VARIANT*, EXCEPINFO*) { return DISP_E_MEMBERNOTFOUND; };
  VARIANT one = IntegerVariant(1);
  EXPECT_EQ(MessageOf([&] { InvokePropertyPut(&control, 999, &one); }), OleErrorText(DISP_E_MEMBERNOTFOUND));
  // The comparison above would also hold for two empty texts; this rules that out.
  EXPECT_NE(OleErrorText(DISP_E_MEMBERNOTFOUND), "");
  EXPECT_THROW(InvokePropertyPut(&control, 999, &one), EOleSysError);
}

// Fixed answers for the ambient properties that depend on the host, each different so that a
// mix-up would show.
class TAmbientFacts : public IAmbientSource {
 public:
  // The high bit makes this a negative int32_t; the cast keeps the bit pattern.
  int32_t AmbientBackColor() override { return static_cast<int32_t>(0x80000005); }  // clWindow, unconverted
  std::wstring AmbientDisplayName() override { return L"Player"; }
  Microsoft::WRL::ComPtr<IDispatch> AmbientFont() override { return nullptr; }
  int32_t AmbientForeColor() override { return 0x000080; }
};

// Checks type and value for each ambient property in the table, then the display name, and then
// the requests that must be refused.
TEST(AmbientProperties, AnswersTheTableAndNothingElse) {
  TAmbientFacts facts;
  struct Case {
    DISPID id;
    VARTYPE vt;
    // True is written as -1, because that is the value of VARIANT_TRUE.
    int32_t value;  // the integer or the boolean
  };
  const Case cases[] = {
      {DISPID_AMBIENT_BACKCOLOR, VT_I4, static_cast<int32_t>(0x80000005)},
      {DISPID_AMBIENT_FORECOLOR, VT_I4, 0x80},
      {DISPID_AMBIENT_LOCALEID, VT_I4, static_cast<int32_t>(GetUserDefaultLCID())},
      {DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, -1},
      {DISPID_AMBIENT_USERMODE, VT_BOOL, -1},
      {DISPID_AMBIENT_UIDEAD, VT_BOOL, 0},
      {DISPID_AMBIENT_SHOWGRABHANDLES, VT_BOOL, 0},
      {DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, 0},
      {DISPID_AMBIENT_SUPPORTSMNEMONICS, VT_BOOL, -1},
      {DISPID_AMBIENT_AUTOCLIP, VT_BOOL, -1},
  };
  for (const Case& c : cases) {
    TOleVariant result;
    EXPECT_EQ(AnswerAmbientProperty(c.id, DISPATCH_PROPERTYGET, &result, facts), S_OK) << c.id;
    EXPECT_EQ(V_VT(&result), c.vt) << c.id;
    // Both arms widen to a signed integer, so a VARIANT_TRUE of -1 compares equal to the -1 in the
    // table.
    EXPECT_EQ(c.vt == VT_BOOL ? V_BOOL(&result) : V_I4(&result), c.value) << c.id;
  }

  TOleVariant name;
  EXPECT_EQ(AnswerAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, DISPATCH_PROPERTYGET, &name, facts), S_OK);
  EXPECT_EQ(TWideString(V_BSTR(&name)).Str(), L"Player");

  // Three ambient ids the host does not supply, and two numbers that are not ambient ids at all.
  for (DISPID refused : {DISPID_AMBIENT_SCALEUNITS, DISPID_AMBIENT_TEXTALIGN, DISPID_AMBIENT_DISPLAYASDEFAULT, 0, 1}) {
    TOleVariant result;
    EXPECT_EQ(AnswerAmbientProperty(refused, DISPATCH_PROPERTYGET, &result, facts), DISP_E_MEMBERNOTFOUND) << refused;
  }
  // The id is a known one here, so the refusals come from the put flag and from the missing
  // result.
  TOleVariant result;
  EXPECT_EQ(AnswerAmbientProperty(DISPID_AMBIENT_BACKCOLOR, DISPATCH_PROPERTYPUT, &result, facts),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(AnswerAmbientProperty(DISPID_AMBIENT_BACKCOLOR, DISPATCH_PROPERTYGET, nullptr, facts),
            DISP_E_MEMBERNOTFOUND);
}

// The host side of the event sink: records what reaches it.
class TRecordingHost : public IEventRelay {
 public:
  // Starts at 0, so the number equals the references taken through the sink.
  ULONG refs = 0;
  std::vector<std::pair<char, DISPID>> fired;  // 's' stock, 'e' event
  GUID events{0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

  ULONG AddRefHost() override { return ++refs; }
  ULONG ReleaseHost() override { return --refs; }
  const GUID& EventInterfaceId() const override { return events; }
  void FireStockEvent(DISPID id, DISPPARAMS*) override { fired.push_back({'s', id}); }
  // Records the event before raising, so the list shows the event even when the handler throws.
  void FireEvent(DISPID id, DISPPARAMS*) override {
    fired.push_back({'e', id});
    if (raise) raise();
  }
  std::function<void()> raise;  // run inside FireEvent
};

// The sink answers for three interfaces with the same pointer, and its references are counted by
// the host.
TEST(EventDispatch, AnswersItsInterfacesOnTheHostsCount) {
  TRecordingHost host;
  TEventDispatch sink(host);
  for (const IID& iid : {IID_IUnknown, IID_IDispatch, host.events}) {
    void* out = nullptr;
    EXPECT_EQ(sink.QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<IDispatch*>(&sink));
  }
  // One reference for each of the three successful queries; the sink's Release then hands back the
  // host's lowered count, 2.
  EXPECT_EQ(host.refs, 3u);
  EXPECT_EQ(sink.Release(), 2u);
  // Starts non-null so that the check for nullptr proves the refused query cleared it.
  void* out = &host;
  EXPECT_EQ(sink.QueryInterface(IID_IConnectionPoint, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// The host gets every event by one of two paths, and the control hears S_OK whichever it was.
TEST(EventDispatch, StockIdsGoToTheStockPathAndEverythingAnswersOk) {
  TRecordingHost host;
  TEventDispatch sink(host);
  DISPPARAMS none{};
  // -600 and -607 are stock while their outer neighbours -599 and -608 are not, which pins both
  // ends of the stock range.
  for (DISPID id : {-599, -600, -605, -607, -608, -609, 150, 1958, 4242})
    EXPECT_EQ(sink.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  const std::vector<std::pair<char, DISPID>> expected = {{'e', -599}, {'s', -600}, {'s', -605}, {'s', -607},
                                                         {'e', -608}, {'e', -609}, {'e', 150}, {'e', 1958},
                                                         {'e', 4242}};
  EXPECT_EQ(host.fired, expected);
}

// Whatever the host's handling raises stays on this side of Invoke: the
// control hears an HRESULT, and the application hears of what is not an
// allocation or OLE failure.
TEST(EventDispatch, WhatTheHostRaisesBecomesTheControlsAnswer) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    HRESULT answer;
    const char* reported;  // null: the application hears nothing
  };
  // S_FALSE is a success code, so passing it on would tell the control that the call went well;
  // E_FAIL takes its place. The thrown 42 is no std::exception and has no text, so the application
  // is given a general one.
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, nullptr},
      {"OLE error", [] { throw EOleSysError(E_ACCESSDENIED); }, E_ACCESSDENIED, nullptr},
      {"OLE exception", [] { throw EOleException("refused", DISP_E_EXCEPTION, "", "", 0); }, DISP_E_EXCEPTION,
       nullptr},
      {"OLE error without a failure code", [] { throw EOleSysError("odd", S_FALSE); }, E_FAIL, nullptr},
      {"standard exception", [] { throw std::runtime_error("handler failed"); }, E_FAIL, "handler failed"},
      {"anything else", [] { throw 42; }, E_FAIL, "Unknown exception"},
  };
  std::vector<std::string> reported;
  // Stores each report in the local vector, which the cases share; hence the clear before each
  // Invoke.
  ui::Application().OnException = [&](ui::TObject*, const std::exception& e) { reported.push_back(e.what()); };
  for (const Case& c : cases) {
    TRecordingHost host;
    host.raise = c.raise;
    TEventDispatch sink(host);
    DISPPARAMS none{};
    reported.clear();
    EXPECT_EQ(sink.Invoke(150, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), c.answer) << c.what;
    EXPECT_EQ(reported, c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{}) << c.what;
  }
  // The handler refers to the local vector, so it has to go before the test returns. The loop uses
  // only EXPECT checks, which do not leave early.
  ui::Application().OnException = nullptr;
}

// Automation passes arguments in reverse; the list must come out with the first declared argument
// at index 0.
TEST(EventArguments, ComeInDeclarationOrderWithTheirRawValues) {
  TWideString command(L"fullscreen"), args(L"true");
  VARIANT sent[2] = {};  // last argument first, as the control sends them
  V_VT(&sent[0]) = VT_BSTR;
  V_BSTR(&sent[0]) = args.Bstr();
  V_VT(&sent[1]) = VT_BSTR;
  V_BSTR(&sent[1]) = command.Bstr();
  DISPPARAMS params{sent, nullptr, 2, 0};
  const auto got = EventArgumentsInDeclarationOrder(&params);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].WideString(), command.Bstr());  // the same string, not a copy
  EXPECT_EQ(got[1].WideString(), args.Bstr());

  // Filled from index 4 down to 0, so mixed[4] becomes values[0] and mixed[0] becomes values[4].
  VARIANT mixed[5] = {};
  LONG held = 7;
  V_VT(&mixed[4]) = VT_R4;
  V_R4(&mixed[4]) = 1.5f;
  V_VT(&mixed[3]) = VT_R8;
  V_R8(&mixed[3]) = 2.25;
  V_VT(&mixed[2]) = VT_I4 | VT_BYREF;
  V_I4REF(&mixed[2]) = &held;
  V_VT(&mixed[1]) = VT_ARRAY | VT_UI1;
  V_VT(&mixed[0]) = VT_I4;
  V_I4(&mixed[0]) = -609;
  DISPPARAMS many{mixed, nullptr, 5, 0};
  const auto values = EventArgumentsInDeclarationOrder(&many);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0].Single, 1.5f);
  EXPECT_EQ(values[1].Real, 2.25);
  // For a by-reference argument the raw value is the pointer itself, not the 7 it points to.
  EXPECT_EQ(reinterpret_cast<LONG*>(values[2].Word), &held);
  // For an array the value is the address of the variant that holds it, so it stays valid only as
  // long as the sent arguments do.
  EXPECT_EQ(values[3].Array, &mixed[1]);
  EXPECT_EQ(values[4].Integer(), -609);

  // A call without parameters is no error and gives an empty list.
  EXPECT_TRUE(EventArgumentsInDeclarationOrder(nullptr).empty());
}

}  // namespace
}  // namespace foliant::flashhost
