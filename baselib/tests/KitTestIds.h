/*
 * Gives the tests the resource number of their toolbar strip bitmap.
 */
#pragma once
#define IDB_KITBAR 400
