/*
 * Connects the page's bridge to the bound methods through WebKitGTK script messages. The
 * constructor registers a reply-capable message handler and injects a relay script into an
 * isolated script world, limited to top frames on the app origin. The relay forwards the page's
 * call events to the host and delivers replies and events back as window events. Each accepted
 * call runs answerBridgeCall on its own thread, and its reply is returned on the UI thread; emit
 * pushes host events by evaluating a script in the same world.
 */
#include "shell/gtk_webkit/bridge_host.h"

#include <iostream>

#include "shell/gtk_webkit/gobject_ptr.h"
#include "shell/gtk_webkit/ui_thread.h"
#include "shell/gtk_webkit/web_origin.h"

namespace kelvora::shell::gtk {

namespace {

constexpr const char* kWorld = "kelvora-bridge";
constexpr const char* kChannel = "kelvora";

// Runs in the isolated world: passes calls from the page's bridge script to the
// host and replies and events back, as JSON text in window events.
constexpr const char* kRelayScript = R"JS(
(() => {
  'use strict';
  const channel = window.webkit.messageHandlers.kelvora;
  const deliver = (type, text) => window.dispatchEvent(new CustomEvent(type, { detail: text }));
  window.addEventListener('kelvora:bridge-call', (event) => {
    if (typeof event.detail !== 'string') return;
    let id = null;
    try { id = JSON.parse(event.detail).id; } catch {}
    channel.postMessage(event.detail).then(
      (reply) => deliver('kelvora:bridge-reply', String(reply)),
      (error) => deliver('kelvora:bridge-reply', JSON.stringify({ id, status: 1, error: String(error) })));
  });
  globalThis.__kelvoraEmit = (text) => deliver('kelvora:bridge-event', text);
})();
)JS";

struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

// WebKit objects are not thread safe to reference count, so the handles are
// taken on the UI thread, moved through the worker and released on the UI thread.
struct PendingReply {
    ReplyPtr reply;
    GObjectPtr<JSCValue> value; // its context makes the answer's JS string

    // Both handles get their own reference here, on the UI thread, so they stay valid after the
    // signal handler returns and while the worker runs.
    PendingReply(WebKitScriptMessageReply* r, JSCValue* v)
        : reply(webkit_script_message_reply_ref(r)), value(JSC_VALUE(g_object_ref(v))) {}
};

// Builds the answer string in the JS context of the message's own value and returns it through the
// reply, both on the UI thread.
void postReply(std::shared_ptr<PendingReply> pending, std::string text) {
    runOnUiThread([pending = std::move(pending), text = std::move(text)] {
        GObjectPtr<JSCValue> answer(jsc_value_new_string(jsc_value_get_context(pending->value.get()), text.c_str()));
        webkit_script_message_reply_return_value(pending->reply.get(), answer.get());
    });
}

} // namespace

BridgeHost::BridgeHost(WebKitUserContentManager* manager, const std::vector<BoundObject>& objects, PageOrigin origin)
    : manager_(manager), table_(objects), origin_(std::move(origin)) {
    const std::string detailed = std::string("script-message-with-reply-received::") + kChannel;
    // The handler is registered for kWorld, the same world the relay script is injected into.
    handler_ = g_signal_connect(manager_, detailed.c_str(), G_CALLBACK(&BridgeHost::onMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kChannel, kWorld);

    // Injection is limited to top frames whose address is the app's http host with any path.
    const std::string pattern = "http://" + origin_.host + "/*";
    const char* allow[] = {pattern.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new_for_world(kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
                                                                allow, nullptr);
    webkit_user_content_manager_add_script(manager_, script);
    webkit_user_script_unref(script);
}

BridgeHost::~BridgeHost() {
    g_signal_handler_disconnect(manager_, handler_);
    // The signal is disconnected first so no new call starts; destroying the jthreads then joins
    // them, waiting for calls still running.
    workers_.clear(); // joins
}

gboolean BridgeHost::onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self) {
    static_cast<BridgeHost*>(self)->dispatch(value, reply);
    // Returning TRUE tells WebKit the reply will come later through the reply handle.
    return TRUE;
}

bool BridgeHost::showsAppPage() const {
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    return uri && isAppOrigin(uri, origin_);
}

void BridgeHost::dispatch(JSCValue* value, WebKitScriptMessageReply* reply) {
    // Finished workers are dropped here, and their jthread destructors join them, so the list
    // holds only calls that may still be running.
    std::erase_if(workers_, [](const Worker& w) { return w.done->load(); });

    GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
    std::string error;
    auto call = text ? parseBridgeCall(text.get(), error) : std::nullopt;
    if (!call) {
        // A call that cannot be parsed is answered with id 0, because no id could be read from it.
        postReply(std::make_shared<PendingReply>(reply, value), bridgeErrorReply(0, text ? error : "bridge call is not text"));
        return;
    }
    // The page shown when the call is handled must be on the app origin; any other page gets an
    // error reply, and nothing runs.
    if (!showsAppPage()) {
        postReply(std::make_shared<PendingReply>(reply, value),
                  bridgeErrorReply(call->id, "the bridge answers only the app's own page"));
        return;
    }

    // Bound methods may block (network, disk), so they never run on the UI thread.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto pending = std::make_shared<PendingReply>(reply, value);
    // The worker captures this, and the destructor's join keeps table_ alive until every call has
    // ended.
    workers_.push_back({std::jthread([this, done, pending = std::move(pending), call = std::move(*call)]() mutable {
                            postReply(std::move(pending), answerBridgeCall(table_, call));
                            done->store(true);
                        }),
                        done});
}

void BridgeHost::emit(const std::string& name, const std::string& payload) {
    // Events are dropped while a page outside the app origin is shown.
    if (!showsAppPage()) return;
    // The message is JSON; dumped again it becomes a JavaScript string literal.
    const std::string script =
        "globalThis.__kelvoraEmit && globalThis.__kelvoraEmit(" + nlohmann::json(bridgeEventMessage(name, payload)).dump() + ");";
    // Runs in kWorld, where the relay defined __kelvoraEmit; the guard skips documents where the
    // relay has not run.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), kWorld,
                                        "kelvora://bridge", nullptr, nullptr, nullptr);
}

} // namespace kelvora::shell::gtk
