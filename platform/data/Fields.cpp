#include "Fields.h"

#include "TADOTable.h"

TField::TField(QString name, QString fieldName, int size, int displayWidth)
    : Name(std::move(name)), FieldName(std::move(fieldName)), Size(size), DisplayWidth(displayWidth)
{
}

QString TField::AsString() const
{
    return dataSet_->FieldText(index_);
}

void TField::SetAsString(const QString &value)
{
    dataSet_->SetFieldText(index_, value);
}

bool TField::IsNull() const
{
    return dataSet_->FieldIsNull(index_);
}
