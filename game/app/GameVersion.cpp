// Keeps the game library non-empty while its screens are being written.
namespace corvalis {
const char* gameVersion() { return "0.1"; }
}
