#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <webkit2/webkit2.h>

#include "shell/bridge_protocol.h"
#include "shell/shell.h"

namespace kelvora::shell::gtk {

// The host half of the bridge in WebKitGTK. The message channel lives in an
// isolated script world that only the app's own top-level page gets (a user
// script limited to the top frame and the app's origin), so iframes and other
// origins can neither call the host nor receive its events.
class BridgeHost {
public:
    BridgeHost(WebKitUserContentManager* manager, const std::vector<BoundObject>& objects, PageOrigin origin);
    ~BridgeHost(); // waits for calls still running
    BridgeHost(const BridgeHost&) = delete;
    BridgeHost& operator=(const BridgeHost&) = delete;

    const BindingTable& bindings() const { return table_; }

    // The view that shows the page; calls and events are refused while it shows
    // anything else. Null once the window is gone.
    void attach(WebKitWebView* view) { view_ = view; }

    // UI thread only.
    void emit(const std::string& name, const std::string& payload);

private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                              gpointer self);
    void dispatch(JSCValue* value, WebKitScriptMessageReply* reply);
    bool showsAppPage() const;

    WebKitUserContentManager* manager_;
    BindingTable table_;
    PageOrigin origin_;
    WebKitWebView* view_ = nullptr;
    gulong handler_ = 0;
    std::vector<Worker> workers_;
};

} // namespace kelvora::shell::gtk
