#pragma once
// Field components: the persistent description of one column of a table component (its name,
// size, display width, visibility) and access to that column's value in the current record.

#include <QString>

class TADOTable;

enum class TFieldType { ftAutoInc, ftWideString };

class TField {
public:
    virtual ~TField() = default;

    QString Name;      // the component's name, e.g. ADOTable1Key
    QString FieldName; // the column it binds to
    int Size = 0;      // most characters a value holds (0: no limit)
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;

    virtual TFieldType DataType() const = 0;
    // The declared-type kind the column must have, named as in the type-mismatch text.
    virtual QString ExpectedTypeName() const = 0;

    TADOTable *DataSet() const { return dataSet_; }
    int Index() const { return index_; }

    // The value of this field in the current record (the pending edit's while editing).
    QString AsString() const;
    // Writes into the pending edit, cut to Size.
    void SetAsString(const QString &value);
    bool IsNull() const;

protected:
    TField(QString name, QString fieldName, int size, int displayWidth);

private:
    friend class TADOTable;
    TADOTable *dataSet_ = nullptr;
    int index_ = -1;
};

class TAutoIncField : public TField {
public:
    TAutoIncField(QString name, QString fieldName) : TField(std::move(name), std::move(fieldName), 0, 10) {}
    TFieldType DataType() const override { return TFieldType::ftAutoInc; }
    QString ExpectedTypeName() const override { return QStringLiteral("AutoInc"); }
};

class TWideStringField : public TField {
public:
    // A display width of 0 means "as wide as Size".
    TWideStringField(QString name, QString fieldName, int size = 20, int displayWidth = 0)
        : TField(std::move(name), std::move(fieldName), size, displayWidth ? displayWidth : size)
    {
    }
    TFieldType DataType() const override { return TFieldType::ftWideString; }
    QString ExpectedTypeName() const override { return QStringLiteral("WideString"); }
};
