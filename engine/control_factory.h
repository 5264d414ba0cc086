// Creating controls from their type numbers, and loading a container's children from its child
// directory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/control.h"

namespace kv::engine {

// The control class for a type 0..19 with the given id; null for types the engine does not
// have (16, 17, above 19).
std::unique_ptr<IControl> CreateControl(int type, int id);

// The size of the record a control type reads (0 for types that read none). A child whose
// record view is shorter is refused.
size_t RecordSizeForType(int type);

// Where a container's children are: the child directory starts at dirOffset inside the
// container's record; records start after totalCount entries (a split window's two parts share
// one directory and both count all of it). The entries first .. first + count - 1 belong to
// this container, whose slots hold ids firstId .. firstId + slots.size() - 1.
struct ChildDirectory {
    size_t dirOffset = 0;
    uint32_t totalCount = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    int firstId = 0;
};

// Creates and loads every child of the directory into slots[id - firstId]. Refuses the whole
// directory (loads nothing, returns false) when count exceeds the slots or the directory does
// not fit in the record. Skips an entry whose type makes no control, whose id is outside the
// slots, whose slot is taken, or whose record does not fit.
bool LoadChildren(RecordBytes record, const ChildDirectory& dir,
                  std::span<std::unique_ptr<IControl>> slots, SectionTable* table);

}  // namespace kv::engine
