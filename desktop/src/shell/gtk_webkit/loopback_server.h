#pragma once

#include <libsoup/soup.h>

#include "assets/asset_server.h"
#include "shell/gtk_webkit/gobject_ptr.h"
#include "shell/shell.h"

namespace kelvora::shell::gtk {

// Serves the page over http on 127.0.0.1 only, on the main loop's thread.
// Requests whose Host header is not exactly "<host>:<port>" (DNS rebinding,
// other local programs) get 403; WebSocket upgrades are refused.
class LoopbackServer {
public:
    // Listens on `wanted.port`, or on a free port when that one is taken.
    // Throws ShellError when it cannot listen at all.
    LoopbackServer(const assets::AssetServer& assets, PageOrigin wanted);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Where it actually listens.
    const PageOrigin& origin() const { return origin_; }

private:
    static void onRequest(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                          gpointer self);
    void answer(SoupServerMessage* message) const;

    const assets::AssetServer& assets_;
    PageOrigin origin_;
    std::string expectedHost_;
    GObjectPtr<SoupServer> server_;
};

} // namespace kelvora::shell::gtk
