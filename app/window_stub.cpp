// Keeps the window library non-empty while no window code exists.
namespace boxhaul::detail {
int windowLibraryAnchor = 0;
}
