// Resource ids of the launcher: tile.
#pragma once
