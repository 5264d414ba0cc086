/*
 * Starts the editor; the process exits with whatever Run returns.
 */
#include "editor/veloria_app.h"

int main(int argc, char** argv) {
    return kv::editor::CVeloriaApp::Run(argc, argv);
}
