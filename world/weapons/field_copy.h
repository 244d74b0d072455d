#pragma once
// Copies one reflected field's value between two objects of the same class, by its kind.
// Object fields copy the reference, so resources stay shared.
class TField;
class TObject;

void CopyFieldValue(const TField& field, const TObject& from, TObject& to);
// Copies every field that carries a "name" metadata (the INI-bound fields and constants).
void CopyNamedFields(const TObject& from, TObject& to);
