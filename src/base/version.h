// The build's version text, as the banner, the listings and the PNG writer show it.
#pragma once

extern const char build_version[];
