#pragma once
// The base of every snapshot record class (named after its entity class followed by
// "Snapshot"): the continuous state of one networked entity, copied from same-named entity
// fields and written field by field in reflection order, base fields first.
#include "platform/object.h"

#include <cstdint>

#include <memory>

class TEntity;
class TStream;
class TTypeId;

class TNetworkEntitySnapshot : public TObject {
public:
    uint8_t Enabled = 0;
    uint8_t Visible = 0;

    // byte 1, short u16, int i32, long i64, float f32, double f64, text u16 length and one byte
    // per character; fields of other kinds are not written.
    virtual void Save(TStream& stream) const;
    virtual void Load(TStream& stream);
    // Each record field takes the entity field of exactly the same name, converted to the
    // record field's kind; fields without a namesake keep their value.
    virtual void LoadFromEntity(const TEntity& entity);
};

// A new record of the class; std::logic_error when the class makes no records.
std::shared_ptr<TNetworkEntitySnapshot> NewSnapshotRecord(const TTypeId& type);

// Registers the record base class; called by the start-up in source order.
void RegisterNetworkClasses();
