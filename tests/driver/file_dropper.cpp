/*
 * Performs an OLE drag from the calling thread without any real mouse button. FileData offers the
 * paths as a CF_HDROP block, Dropper decides when to let go, and DropFiles joins the two in
 * DoDragDrop. The cursor must be over the target first, because OLE looks for the drop target
 * beneath it. The call blocks until the drag has ended.
 */
#include "tests/driver/file_dropper.h"

#include <ole2.h>
#include <shlobj.h>

namespace guidriver {
namespace {

// A data object holding one CF_HDROP list.
class FileData final : public IDataObject {
 public:
  explicit FileData(const std::vector<std::wstring>& paths) {
    // Each path takes its length plus a null, and one more null ends the list. Paths of 3 and 5
    // characters need 1 + 4 + 6 = 11 characters after the header.
    size_t chars = 1;
    for (const std::wstring& p : paths) chars += p.size() + 1;
    size_ = sizeof(DROPFILES) + chars * sizeof(wchar_t);
    // GHND fills the block with zeros, which supplies the terminators that the copy loop merely
    // steps over.
    drop_ = GlobalAlloc(GHND, size_);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop_));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& p : paths) {
      p.copy(out, p.size());
      out += p.size() + 1;
    }
    GlobalUnlock(drop_);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) {
      // The last release frees both block and object, so a FileData must be created with new. Its
      // count starts at 1 for the creator.
      GlobalFree(drop_);
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    // With no release object, the receiver owns the block and frees it; that is why each call
    // hands out a fresh copy and not drop_.
    medium->pUnkForRelease = nullptr;
    medium->hGlobal = GlobalAlloc(GHND, size_);
    memcpy(GlobalLock(medium->hGlobal), GlobalLock(drop_), size_);
    GlobalUnlock(drop_);
    GlobalUnlock(medium->hGlobal);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  LONG refs_ = 1;
  HGLOBAL drop_ = nullptr;
  size_t size_ = 0;
};

// Holds the drag for a few tracking rounds over the target, then drops.
class Dropper final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = static_cast<IDropSource*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the stack of DropFiles, so the counts are fixed and nothing is ever
  // deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    // The first three calls continue the drag and the fourth drops. The key state is ignored, so
    // no button has to be held.
    return ++rounds_ < 4 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int rounds_ = 0;
};

}  // namespace

bool DropFiles(HWND target, const std::vector<std::wstring>& paths) {
  // Empty paths return before OLE is initialised, so that exit owes no OleUninitialize.
  if (paths.empty() || FAILED(OleInitialize(nullptr))) return false;
  RECT r;
  GetWindowRect(target, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  auto* data = new FileData(paths);
  Dropper source;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr = DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
  // Gives up the creator's reference while OLE is still initialised.
  data->Release();
  OleUninitialize();
  // Both are required: the drag ended in a drop, and the target reported an effect.
  return hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE;
}

}  // namespace guidriver
