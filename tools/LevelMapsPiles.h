#pragma once

#include <string>

class XmlText;

// The map point at the centre of a cell, as the level maps place things.
using CellPoint = std::string (*)(int x, int y);

// The career maps' piles, chests and pile emitters, written into the map element being built.
// test1: a pile of each resource at every image size and a chest holding the saw alone.
void AddTest1Piles(XmlText& xml, CellPoint at);
// test2: a pile and a chest on forbidden ground, no one can reach; a chest holding an item with
// "Gold:50,Wood:20"; a chest waiting for a script.
void AddTest2Piles(XmlText& xml, CellPoint at);
// test3: emitters with count "3 7", period "10 20" and a delay, one without a period, one waiting
// for a script.
void AddTest3Piles(XmlText& xml, CellPoint at);
