// Detection of an item's hardware.
#include "itemtile.h"

void CStaticBtn::DetectItem() {
    // No reader of the machine's hardware yet: the item keeps the state its script gave it.
}
