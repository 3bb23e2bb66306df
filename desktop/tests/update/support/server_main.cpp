// Serves files of a folder over HTTPS on 127.0.0.1 for the update end-to-end
// run and the benchmark; prints "port <n>" and runs until stdin closes.
//   kelvora_update_test_https <cert.pem> <key.pem> <folder> [--port <n>] [--generate <path> <bytes>]
#include <iostream>
#include <string>

#include "https_server.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " cert.pem key.pem folder [--port n] [--generate path bytes]\n";
        return 2;
    }
    int port = 0;
    std::string generatedPath;
    unsigned long long generatedSize = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--port" && i + 1 < argc) {
            port = std::stoi(argv[++i]);
        } else if (option == "--generate" && i + 2 < argc) {
            generatedPath = argv[++i];
            generatedSize = std::stoull(argv[++i]);
        } else {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }
    kelvora::update::testing::HttpsTestServer server(argv[1], argv[2], port);
    server.serveFolder(argv[3]);
    if (!generatedPath.empty()) server.serveGenerated(generatedPath, generatedSize);
    std::cout << "port " << server.port() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
