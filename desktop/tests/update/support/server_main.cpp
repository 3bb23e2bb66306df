// Serves files of a folder over HTTPS on 127.0.0.1 for the update end-to-end
// run and the benchmark; prints "port <n>" and runs until stdin closes.
//   kelvora_update_test_https <cert.pem> <key.pem> <folder> [<generated-path> <bytes>]
#include <cstdio>
#include <iostream>
#include <string>

#include "https_server.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: " << argv[0] << " cert.pem key.pem folder [generated-path bytes]\n";
        return 2;
    }
    kelvora::update::testing::HttpsTestServer server(argv[1], argv[2]);
    server.serveFolder(argv[3]);
    if (argc == 6) server.serveGenerated(argv[4], std::stoull(argv[5]));
    std::cout << "port " << server.port() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
