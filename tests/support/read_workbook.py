"""Prints the cells of a workbook as JSON, as openpyxl reads them: the number of sheets and,
for every cell of the first sheet that holds a value, its text and openpyxl's data type."""
import json
import sys

import openpyxl

workbook = openpyxl.load_workbook(sys.argv[1])
sheet = workbook.worksheets[0]
cells = {}
# Only the cells the file holds: walking rows and columns up to a cell in the sheet's last row
# or column would visit billions of empty ones.
for cell in sheet._cells.values():
    if cell.value is not None:
        cells[cell.coordinate] = [str(cell.value), cell.data_type]
json.dump({"sheets": len(workbook.worksheets), "cells": cells}, sys.stdout, ensure_ascii=False)
