import type { ChecklistItem, Id } from '../model/types';

export interface TaskPerson {
  id?: Id;
  name?: string;
}

export interface ChecklistGroup {
  id?: Id;
  name?: string;
  order?: number;
  message_id?: Id | null;
  checklist_items?: ChecklistItem[];
}

/** A task as GET "/tasks/{id}" answers it; every field may be missing. */
export interface TaskRecord {
  id?: Id;
  name?: string;
  status?: string;
  owner?: TaskPerson | null;
  created_by?: TaskPerson | null;
  assignees?: TaskPerson[];
  case_id?: Id | null;
  thread_id?: Id | null;
  thread?: { id?: Id; name?: string; chat_id?: Id; case_id?: Id | null } | null;
  checklist_groups?: ChecklistGroup[];
  checklist_progress?: { completed?: number; total?: number };
}
