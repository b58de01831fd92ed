/*
 * Parses the fields common to icon directory entries and decodes the listed images in place, using
 * a callback to find their bytes. Records that fail are removed during the same walk.
 */
#include "IconEntries.h"

#include "IconReaders.h"

void ReadEntryHead(ByteReader& in, TIconRec& record) {
    record.width = in.U8();
    record.height = in.U8();
    record.colourCount = in.U8();
    record.reserved = in.U8();
    record.planes = in.U16LE();   // a cursor's hot spot x
    record.bitCount = in.U16LE(); // and y
    record.bytesInRes = in.U32LE();
}

bool DecodeListedImages(IconList& list, size_t first, const IconImageBytes& bytesOf) {
    bool any = false;
    for (size_t index = first; index < list.Count();) {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (bytesOf(list[index], &bytes, &size) && DecodeIconImage(bytes, size, list[index])) {
            any = true;
            index++;
        } else {
            // The next record moves into this index, so the index stays put.
            list.Delete(index);
        }
    }
    return any;
}
