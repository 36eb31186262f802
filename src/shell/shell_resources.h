#pragma once

// The icons and pictures are compiled into this static library; a program only gets them when
// something registers them, so every user of a resource calls this first (once is enough).
void registerShellResources();
