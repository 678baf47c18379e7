/*
 * Turns an OLE file drop on a window into one handler call with the dropped paths. AcceptFileDrops
 * registers a reference-counted target; OLE then calls DragEnter, which decides whether the data
 * is acceptable, DragOver, which repeats that answer, and Drop, which reads the paths through
 * DroppedPaths. The target lives until the registration gives up its reference.
 */
#include "kavassist/forms/file_drop.h"

#include <ole2.h>
#include <shellapi.h>

namespace kav::forms {
namespace {

class FileDropTarget final : public IDropTarget {
 public:
  explicit FileDropTarget(DropHandler handler) : handler_(std::move(handler)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Compared with S_OK exactly, since S_FALSE would also pass a SUCCEEDED test.
    accept_ = data && data->QueryGetData(&format) == S_OK;
    *effect = accept_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = accept_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const std::vector<std::wstring> paths = DroppedPaths(data);
    *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    // Runs inside the OLE call, so the drag source waits until the handler returns.
    if (!paths.empty() && handler_) handler_(paths);
    return S_OK;
  }

 private:
  ~FileDropTarget() = default;
  // Starts at 1 for the creator; if registration fails, the creator's Release deletes the target.
  LONG refs_ = 1;
  bool accept_ = false;
  DropHandler handler_;
};

}  // namespace

std::vector<std::wstring> DroppedPaths(IDataObject* data) {
  std::vector<std::wstring> paths;
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  if (!data || data->GetData(&format, &medium) != S_OK) return paths;
  if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length excludes the terminator: C:\a.txt gives 8, so the buffer holds 9 and is cut
      // back to 8.
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring path(length + 1, L'\0');
      DragQueryFileW(drop, i, path.data(), length + 1);
      path.resize(length);
      paths.push_back(path);
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

bool AcceptFileDrops(HWND hwnd, DropHandler handler) {
  auto* target = new FileDropTarget(std::move(handler));
  const HRESULT hr = RegisterDragDrop(hwnd, target);
  target->Release();  // the registration holds its own reference
  return SUCCEEDED(hr);
}

}  // namespace kav::forms
