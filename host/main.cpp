#include "app/run.hpp"

int main() { studara::app::run(); }
